#!/usr/bin/env bash
# A Windows zip as a developer gets it: unpacked into a fresh folder, it
# holds exactly its files under one folder named after the version and the
# width, its header, .def, licence and notices are the project's, its text
# names its width and shows how to call the DLL, its tool runs, and a C
# program linked with its header and import library alone cleans the sample
# as the Linux tool does; nettoyerw.exe is of the GUI subsystem and starts
# a stand-in browser on a cleaned profile, saying what it did in its log,
# and nettoyer.exe start finds the program App Paths registers.
# The folder is left for the host tests that follow.
# Runs under the caller's Wine settings.
#   windows_zip_test.sh ZIP FOLDER EXPECTED
# ZIP is nettoyer-VERSION-WIDTH.zip, WIDTH win32 or win64; EXPECTED holds
# sample-session.mozlz4 and the Linux tool's cleans of it, beside it and
# in place (sample-session.in-place).
set -euo pipefail
zip=$(realpath "$1") folder=$2 expected=$(realpath "$3")
source=$(realpath "$(dirname "$0")/../..")
# shellcheck source=tests/packaging/dep5_licence.sh
source "$source/tests/packaging/dep5_licence.sh"

failures=0
fail() { echo "windows zip: $*" >&2; failures=$((failures + 1)); }

version=$(sed -nE 's/^project\(nettoyer VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")
width=$(basename "$zip" .zip)
width=${width##*-}
case $width in
    win32) triplet=i686-w64-mingw32 bits=32 ;;
    win64) triplet=x86_64-w64-mingw32 bits=64 ;;
    *) echo "windows zip: $(basename "$zip") names no width (win32, win64)" >&2; exit 1 ;;
esac
name=nettoyer-$version-$width
[ "$(basename "$zip")" = "$name.zip" ] || fail "the zip is named $(basename "$zip"), not $name.zip"

rm -rf "$folder" && mkdir -p "$folder"
folder=$(realpath "$folder")
unzip -q "$zip" -d "$folder"
listing=$(cd "$folder" && find . -mindepth 1 | sed 's|^\./||' | sort)
expected_listing=$(printf "$name%s\n" "" /LICENSE /README-windows.txt /THIRD-PARTY-NOTICES.txt /libnettoyer.dll.a \
    /nettoyer.def /nettoyer.dll /nettoyer.exe /nettoyer.h /nettoyerw.exe | sort)
[ "$listing" = "$expected_listing" ] || fail "the zip holds: ${listing//$'\n'/ }"
unpacked=$folder/$name

cmp -s "$unpacked/nettoyer.h" "$source/export/nettoyer.h" || fail "nettoyer.h is not the project's"
# The 64-bit list names the export without the 32-bit stdcall decoration.
def=$(cat "$source/export/nettoyer.def")
[ "$width" = win64 ] && def=$(sed -E 's/^([[:space:]]+[A-Za-z_][A-Za-z0-9_]*)@[0-9]+$/\1/' <<<"$def")
[ "$(cat "$unpacked/nettoyer.def")" = "$def" ] || fail "nettoyer.def is not the project's list for $width"
# The texts, with CR LF line ends.
for file in LICENSE THIRD-PARTY-NOTICES.txt README-windows.txt; do
    [ "$(grep -c $'\r$' "$unpacked/$file")" = "$(wc -l <"$unpacked/$file")" ] || fail "$file has lines without CR LF"
done
for file in LICENSE THIRD-PARTY-NOTICES.txt; do
    tr -d '\r' <"$unpacked/$file" | cmp -s - "$source/$file" || fail "$file is not the project's"
done
# The notice holds LZ4's licence as Debian's liblz4-dev states it.
lz4_licence=$(dep5_licence /usr/share/doc/liblz4-dev/copyright BSD-2-clause)
[ -n "$lz4_licence" ] && [[ $(tr -d '\r' <"$unpacked/THIRD-PARTY-NOTICES.txt") == *"$lz4_licence"* ]] ||
    fail "THIRD-PARTY-NOTICES.txt does not hold LZ4's licence as /usr/share/doc/liblz4-dev/copyright states it"
readme=$unpacked/README-windows.txt
grep -q "^nettoyer $version for $bits-bit Windows"$'\r'"$" "$readme" || fail "README-windows.txt does not name version $version and $bits-bit"
grep -q 'GetProcAddress(dll, "nettoyer_moz_file")' "$readme" || fail "README-windows.txt lacks the calling example"
! grep -q '@[A-Z]*@' "$readme" || fail "README-windows.txt keeps a placeholder: $(grep -m1 '@[A-Z]*@' "$readme")"

shown=$(wine "$unpacked/nettoyer.exe" --version | tr -d '\r')
[ "$shown" = "nettoyer $version" ] || fail "nettoyer.exe --version says '$shown'"

# nettoyerw.exe is the tool for the GUI subsystem, which opens no console
# window; nettoyer.exe stays the console's.
for program_subsystem in "nettoyer.exe:Windows CUI" "nettoyerw.exe:Windows GUI"; do
    program=${program_subsystem%%:*}
    subsystem=$($triplet-objdump -p "$unpacked/$program" | sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*(\(.*\))$/\1/p')
    [ "$subsystem" = "${program_subsystem#*:}" ] || fail "$program is of the subsystem '$subsystem'"
done

# nettoyerw.exe start, without a console, cleans a profile in place and
# starts a stand-in browser on it; what it would have printed is its log.
# cmd's start runs it as a shortcut does, without standard handles (a
# program Wine starts itself gets the terminal's).
standin=$folder/stand-in
mkdir -p "$standin/profile"
$triplet-gcc -std=c99 -Wall -Werror "$source/tests/packaging/stand_in_browser.c" -o "$standin/browser.exe" ||
    fail "the stand-in browser does not build"
cp "$expected/sample-session.mozlz4" "$standin/profile/sessionstore.jsonlz4"
log=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')")/nettoyer/nettoyer.log
rm -f "$log"
wine cmd /c start /wait "" "$(winepath -w "$unpacked/nettoyerw.exe")" start --profile "$(winepath -w "$standin/profile")" \
    --program "$(winepath -w "$standin/browser.exe")" -- --new-tab "https://example.org/a b" >"$standin/out" 2>&1
[ ! -s "$standin/out" ] || fail "nettoyerw.exe printed: $(cat "$standin/out")"
wineserver -w
words=$(tr -d '\r' <"$standin/words.txt" 2>/dev/null | paste -sd'|' -)
[ "$words" = "--profile|$(winepath -w "$standin/profile")|--new-tab|https://example.org/a b" ] ||
    fail "nettoyerw.exe start gave the browser '$words'"
cmp -s "$standin/seen.jsonlz4" "$expected/sample-session.in-place" ||
    fail "the browser did not find the cleaned session"
cmp -s "$standin/profile/sessionstore.jsonlz4.bak" "$expected/sample-session.mozlz4" ||
    fail "the session before the start is not kept as its .bak"
grep -q "replaced it with the cleaned session" "$log" 2>/dev/null ||
    fail "nettoyerw.exe wrote no log of what it did at $log"

# Two more runs: a start that finds no browser (nothing registered, none
# in Program Files), which names each place it looked in once and no
# program of Linux's, and an info. The log holds each run's line, its
# time and its command, in order, and what the first one said.
for run in "start --profile $(winepath -w "$standin/profile")" "info $(winepath -w "$standin/profile/sessionstore.jsonlz4")"; do
    # shellcheck disable=SC2086
    wine cmd /c start /wait "" "$(winepath -w "$unpacked/nettoyerw.exe")" $run >/dev/null 2>&1 || true
    wineserver -w
done
runs=$(tr -d '\r' <"$log" | grep -E '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} UTC: nettoyer ' | cut -d' ' -f5 | paste -sd' ' -)
[ "$runs" = "start start info" ] || fail "the log does not name the three runs in order: $(cat "$log")"
grep -q "replaced it with the cleaned session" "$log" || fail "the log lost the first run's lines"
# The places follow the message's first line, one an indented line.
looked=$(tr -d '\r' <"$log" | sed -n '/no program of Firefox found.*looked for:$/,/^[^ ]/s/^  //p')
[ -n "$looked" ] || fail "the start without a browser did not say where it looked: $(cat "$log")"
[ "$(sort <<<"$looked" | uniq -d)" = "" ] || fail "a place is named twice: $looked"
! grep -q "firefox-esr" <<<"$looked" || fail "Debian's program is looked for on Windows: $looked"

# Without --program, the browser is the one its installation registers
# under App Paths.
key='HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\firefox.exe'
wine reg add "$key" /ve /d "$(winepath -w "$standin/browser.exe")" /f >/dev/null 2>&1
rm -f "$standin/words.txt"
wine "$unpacked/nettoyer.exe" start --profile "$(winepath -w "$standin/profile")" -- --registered >/dev/null 2>&1 ||
    fail "nettoyer.exe start of the registered program failed"
wineserver -w
[ "$(tr -d '\r' <"$standin/words.txt" 2>/dev/null | tail -n1)" = --registered ] ||
    fail "nettoyer.exe start did not start the program App Paths registers"
wine reg delete "$key" /f >/dev/null 2>&1

# Linked at build time through the import library: the header's declaration
# (stdcall on win32) must meet the DLL's undecorated export.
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
