#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLL and tool with Debian's MinGW-w64:
# build-win/bin/nettoyer.dll and build-win/bin/nettoyer.exe. liblz4 is
# compiled for the target from Debian's lz4 source package. Then checks
# that the DLL exports exactly nettoyer_moz_file, undecorated, with a
# callee-pops-8 return, and imports system DLLs only, and puts what a
# Windows developer takes into build-win/nettoyer-VERSION-win32.zip.
#
#   bash scripts/build-windows.sh          build and check the DLL, make the zip
#   bash scripts/build-windows.sh --test   also run the Windows host tests
#                                          under Wine, from the unpacked zip,
#                                          against the outputs of the Linux
#                                          build on the same inputs
#
# Debian 12, as root (or with sudo); installs what it needs. Safe to run
# again: finished steps are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-win
triplet=i686-w64-mingw32

run_tests=false
for arg in "$@"; do
  case "$arg" in
    --test) run_tests=true ;;
    *) echo "build-windows: unknown argument '$arg' (--test)" >&2; exit 2 ;;
  esac
done

source scripts/lib/install.sh
jobs=${NETTOYER_JOBS:-$(nproc)}

# liblz4.a for the target, from Debian's source package. Only the block
# codec (lib/lz4.c) is used.
build_lz4() {
  local prefix=$out/lz4/prefix
  lz4_root=$prefix
  [ -f "$prefix/lib/liblz4.a" ] && [ -f "$prefix/include/lz4.h" ] && return
  local src=$out/lz4/source
  local lib
  lib=$(find "$src" -maxdepth 3 -path '*/lib/lz4.c' -print -quit 2>/dev/null || true)
  if [ -z "$lib" ]; then
    apt_update_once
    rm -rf "$src" && mkdir -p "$src"
    (cd "$src" && apt-get source -q lz4)
    lib=$(find "$src" -maxdepth 3 -path '*/lib/lz4.c' -print -quit)
  fi
  lib=$(dirname "$lib")
  mkdir -p "$out/lz4/obj" "$prefix/lib" "$prefix/include"
  $triplet-gcc -O2 -c "$lib/lz4.c" -o "$out/lz4/obj/lz4.o"
  rm -f "$prefix/lib/liblz4.a"
  $triplet-ar rcs "$prefix/lib/liblz4.a" "$out/lz4/obj/lz4.o"
  cp "$lib/lz4.h" "$prefix/include/"
}

# CLI11's headers for the tool (the windows group installs them), in a
# folder of their own: the cross compiler must not see the rest of the
# host's /usr/include.
cli11_headers() {
  cli11_root=$out/cli11/include
  rm -rf "$cli11_root" && mkdir -p "$cli11_root"
  cp -r /usr/include/CLI "$cli11_root/"
}

build_windows() {
  cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DLZ4_ROOT="$lz4_root" -DCLI11_INCLUDE_DIR="$cli11_root" \
        -DNETTOYER_BUILD_TESTS=OFF
  cmake --build "$out" --target nettoyer nettoyer_cli -j"$jobs"
}

fail() { echo "build-windows: $*" >&2; exit 1; }

# The export table, the imports and the return of the export.
check_dll() {
  local dll=$out/bin/nettoyer.dll dump names imports base rva ret
  dump=$($triplet-objdump -p "$dll")
  names=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && NF == 0 {on=0} on {print $NF}' <<<"$dump")
  [ "$names" = "nettoyer_moz_file" ] || fail "nettoyer.dll exports '${names//$'\n'/ }', not exactly nettoyer_moz_file"
  imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump")
  local system='^(KERNEL32|msvcrt|USER32|ADVAPI32|ntdll|api-ms-win-[a-z0-9-]+)\.dll$'
  local dllname
  for dllname in $imports; do
    grep -qiE "$system" <<<"$dllname" || fail "nettoyer.dll imports $dllname, which is not a system DLL"
  done
  # stdcall: the callee removes its two 4-byte arguments, so the export's
  # first return (the end of its straight-line code) is `ret $0x8`.
  base=$(awk '/^ImageBase/ {print $2}' <<<"$dump")
  rva=$(awk '/^Export Address Table --/ {on=1; next} on && /Export RVA/ {print $(NF-2); exit}' <<<"$dump")
  ret=$($triplet-objdump -d --no-show-raw-insn --start-address=$((0x$base + 0x$rva)) \
          --stop-address=$((0x$base + 0x$rva + 0x4000)) "$dll" | grep -m1 -E $'\tret' || true)
  grep -qE 'ret +[$]0x8' <<<"$ret" || fail "the export returns with '${ret##*:}', not 'ret \$0x8'"
  echo "nettoyer.dll: exports nettoyer_moz_file only; imports ${imports//$'\n'/ }; returns with ret \$0x8"
}

# The zip a Windows developer takes, nettoyer-VERSION-win32.zip: one folder
# with the DLL, the tool, what linking against the DLL needs, and how to
# call it. Its path is left in zip_file.
package_zip() {
  local version name stage
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
  [ -n "$version" ] || fail "no project version in $out/CMakeCache.txt"
  name=nettoyer-$version-win32
  stage=$out/zip/$name
  rm -rf "$out/zip" && mkdir -p "$stage"
  cp "$out/bin/nettoyer.dll" "$out/bin/nettoyer.exe" "$out/lib/libnettoyer.dll.a" \
     export/nettoyer.h export/nettoyer.def "$stage/"
  # What ships is stripped of its symbol tables; the tests run these copies.
  $triplet-strip "$stage/nettoyer.dll" "$stage/nettoyer.exe"
  windows_readme "$version" >"$stage/README-windows.txt"
  zip_file=$out/$name.zip
  rm -f "$zip_file"
  (cd "$out/zip" && zip -q -r -X "$zip_file" "$name")
  echo "$zip_file"
}

# README-windows.txt, with the CR LF line ends that every Windows editor
# shows: what the zip holds, then README.md's section on calling the DLL.
windows_readme() {
  local calling
  calling=$(awk '/^### Calling the DLL from a host/ {on = 1; sub(/^### /, "")} on && /^## / {exit}
                 on && !/^```/ {print}' README.md)
  [ -n "$calling" ] || fail "README.md has no section 'Calling the DLL from a host'"
  { sed "s/@VERSION@/$1/" doc/README-windows.txt; printf '%s\n' "$calling"; } | sed 's/$/\r/'
}

# The Linux tool's clean of every case is what the DLL must reproduce.
expected_outputs() {
  cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=Release -DNETTOYER_BUILD_TESTS=OFF
  cmake --build "$out/linux" --target nettoyer_cli -j"$jobs"
  local expected=$out/host-test/expected
  rm -rf "$expected" && mkdir -p "$expected"
  [ -f examples/sample-session.mozlz4 ] || fail "examples/sample-session.mozlz4 is missing"
  cp examples/sample-session.mozlz4 "$expected/"
  /usr/bin/python3 tests/windows/make_cases.py "$expected"
  # A large session of every kind of content, numbers and non-ASCII text
  # included, where the two builds' text conversions must agree.
  /usr/bin/python3 examples/generate_session.py --size 4MiB --seed 7 --format mozlz4 \
    -o "$expected/generated-4MiB.mozlz4"
  local file status
  for file in "$expected"/*.mozlz4; do
    status=0
    "$out/linux/bin/nettoyer" clean "$file" >"$file.stdout" 2>"$file.stderr" || status=$?
    echo "$status" >"$file.status"
  done
}

run_host_tests() {
  expected_outputs
  local host=$out/host-test
  # The host test is a program of its own: it reaches the library only
  # through LoadLibraryW, and links LZ4 only to compare containers.
  $triplet-g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -municode -static -static-libgcc -static-libstdc++ \
    -I"$lz4_root/include" tests/windows/host_test.cpp "$lz4_root/lib/liblz4.a" -o "$host/host_test.exe"
  rm -rf "$host/work" && mkdir -p "$host/work"
  # A prefix of our own, without the .NET and browser add-ons that a new
  # prefix would otherwise offer to download.
  export WINEPREFIX=$host/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  bash tests/packaging/windows_zip_test.sh "$zip_file" "$host/unzipped" "$host/expected"
  local unpacked
  unpacked=$host/unzipped/$(basename "$zip_file" .zip)
  local win=()
  local path
  for path in "$unpacked/nettoyer.dll" "$unpacked/nettoyer.exe" "$host/expected" "$host/work"; do
    win+=("$(winepath -w "$path" 2>/dev/null)")
  done
  wine "$host/host_test.exe" "${win[@]}"
}

if $run_tests; then install_groups windows wine; else install_groups windows; fi
build_lz4
cli11_headers
build_windows
check_dll
package_zip
if $run_tests; then run_host_tests; fi
