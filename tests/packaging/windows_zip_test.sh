#!/usr/bin/env bash
# The Windows zip as a developer gets it: unpacked into a fresh folder, it
# holds exactly its files under one folder named after the version, its
# header and .def are the project's, its text shows how to call the DLL, its
# tool runs, and a C program linked with its header and import library
# alone cleans the sample as the Linux tool does. The folder is left for the
# host tests that follow. Runs under the caller's Wine settings.
#   windows_zip_test.sh ZIP FOLDER EXPECTED
# EXPECTED holds sample-session.mozlz4 and the Linux tool's clean of it.
set -euo pipefail
zip=$(realpath "$1") folder=$2 expected=$(realpath "$3")
source=$(realpath "$(dirname "$0")/../..")
triplet=i686-w64-mingw32

failures=0
fail() { echo "windows zip: $*" >&2; failures=$((failures + 1)); }

version=$(sed -nE 's/^project\(nettoyer VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")
name=nettoyer-$version-win32
[ "$(basename "$zip")" = "$name.zip" ] || fail "the zip is named $(basename "$zip"), not $name.zip"

rm -rf "$folder" && mkdir -p "$folder"
folder=$(realpath "$folder")
unzip -q "$zip" -d "$folder"
listing=$(cd "$folder" && find . -mindepth 1 | sed 's|^\./||' | sort)
expected_listing=$(printf "$name%s\n" "" /README-windows.txt /libnettoyer.dll.a /nettoyer.def /nettoyer.dll \
    /nettoyer.exe /nettoyer.h | sort)
[ "$listing" = "$expected_listing" ] || fail "the zip holds: ${listing//$'\n'/ }"
unpacked=$folder/$name

for file in nettoyer.h nettoyer.def; do
    cmp -s "$unpacked/$file" "$source/export/$file" || fail "$file is not the project's"
done
readme=$unpacked/README-windows.txt
grep -q "^nettoyer $version for 32-bit Windows"$'\r'"$" "$readme" || fail "README-windows.txt does not name version $version"
grep -q 'GetProcAddress(dll, "nettoyer_moz_file")' "$readme" || fail "README-windows.txt lacks the calling example"
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "README-windows.txt has lines without CR LF"

shown=$(wine "$unpacked/nettoyer.exe" --version | tr -d '\r')
[ "$shown" = "nettoyer $version" ] || fail "nettoyer.exe --version says '$shown'"

# Linked at build time through the import library: the header's stdcall
# declaration must meet the DLL's undecorated export.
host=$folder/host
mkdir "$host"
$triplet-gcc -std=c99 -Wall -Werror -I"$unpacked" "$source/tests/packaging/installed_host.c" \
    -L"$unpacked" -lnettoyer -o "$host/installed_host.exe" || fail "a host does not link with the import library"
cp "$expected/sample-session.mozlz4" "$host/"
WINEPATH=$(winepath -w "$unpacked") wine "$host/installed_host.exe" "$(winepath -w "$host/sample-session.mozlz4")" ||
    fail "the linked host did not run"
for suffix in .decompress.txt .decompress.delete.txt .compress.txt; do
    cmp -s "$host/sample-session.mozlz4$suffix" "$expected/sample-session.mozlz4$suffix" ||
        fail "the linked host's $suffix differs from the Linux tool's"
done

((failures == 0)) || exit 1
echo "windows zip: $name.zip unpacked and used; a host linked with its import library cleans as the Linux tool does"
