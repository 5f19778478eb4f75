#!/usr/bin/env bash
# Cross-builds the Windows DLL and tool with Debian's MinGW-w64 for both
# widths: build-win/WIDTH/bin/nettoyer.dll, nettoyer.exe and nettoyerw.exe
# (the tool without a console window), WIDTH being
# win32 (x86) or win64 (x64). liblz4 is compiled for each target from
# Debian's lz4 source package. Then checks that each DLL is of its width,
# exports exactly nettoyer_moz_file, undecorated (on win32 with a
# callee-pops-8 return), and imports system DLLs only, and puts what a
# Windows developer takes into build-win/nettoyer-VERSION-WIDTH.zip, and
# writes packaging/scoop/nettoyer.json, the Scoop manifest of the two zips
# with their hashes (see scoop_manifest for where it says they are).
#
#   bash scripts/build-windows.sh          build and check both DLLs, make the zips
#   bash scripts/build-windows.sh --test   also run the Windows host tests of
#                                          each width under Wine, from its
#                                          unpacked zip, against the outputs
#                                          of the Linux tool on the same inputs
#                                          and check the Scoop manifest against
#                                          the zips
#
# The two widths build side by side. Made once for both: LZ4's source, the
# Linux outputs (from the tool of build/ when that folder is configured) and
# the Wine prefix. Debian 12, as root (or with sudo); installs what it
# needs. Safe to run again: finished steps are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-win
widths=(win32 win64)

run_tests=false
for arg in "$@"; do
  case "$arg" in
    --test) run_tests=true ;;
    *) echo "build-windows: unknown argument '$arg' (--test)" >&2; exit 2 ;;
  esac
done

source scripts/lib/install.sh
jobs=${NETTOYER_JOBS:-$(nproc)}

fail() { echo "build-windows: $*" >&2; exit 1; }

# The compiler triplet and the processor of a width.
triplet() {
  case "$1" in
    win32) echo i686-w64-mingw32 ;;
    win64) echo x86_64-w64-mingw32 ;;
  esac
}

# The folder of LZ4's lib/ from Debian's source package, fetched once for
# both widths; left in lz4_source. Run as root, apt downloads as its own
# user, _apt, which cannot enter the tree when it lies in a folder only
# root may enter (a clone in root's home): apt would then download as
# root. So the files come into a folder of _apt's in /tmp, and are
# unpacked from there into the tree.
fetch_lz4() {
  local src=$out/lz4-source lib fetched
  lib=$(find "$src" -maxdepth 3 -path '*/lib/lz4.c' -print -quit 2>/dev/null || true)
  if [ -z "$lib" ]; then
    apt_update_once
    rm -rf "$src" && mkdir -p "$src"
    fetched=$(mktemp -d -p /tmp)
    [ "$(id -u)" -ne 0 ] || chown _apt "$fetched"
    (cd "$fetched" && apt-get source -q --download-only lz4)
    dpkg-source -x "$fetched"/lz4_*.dsc "$src/lz4"
    rm -rf "$fetched"
    lib=$(find "$src" -maxdepth 3 -path '*/lib/lz4.c' -print -quit)
  fi
  lz4_source=$(dirname "$lib")
}

# liblz4.a for a width, under build-win/WIDTH/lz4. Only the block codec
# (lib/lz4.c) is used.
build_lz4() {
  local width=$1 prefix=$out/$1/lz4 cc
  cc=$(triplet "$width")-gcc
  [ -f "$prefix/lib/liblz4.a" ] && [ -f "$prefix/include/lz4.h" ] && return
  mkdir -p "$prefix/obj" "$prefix/lib" "$prefix/include"
  "$cc" -O2 -c "$lz4_source/lz4.c" -o "$prefix/obj/lz4.o"
  rm -f "$prefix/lib/liblz4.a"
  "$(triplet "$width")-ar" rcs "$prefix/lib/liblz4.a" "$prefix/obj/lz4.o"
  cp "$lz4_source/lz4.h" "$prefix/include/"
}

# CLI11's headers for the tool (the windows group installs them), in a
# folder of their own: the cross compiler must not see the rest of the
# host's /usr/include.
cli11_headers() {
  cli11_root=$out/cli11/include
  rm -rf "$cli11_root" && mkdir -p "$cli11_root"
  cp -r /usr/include/CLI "$cli11_root/"
}

build_width() {
  local width=$1 toolchain
  toolchain=$root/cmake/mingw-w64-$(triplet "$width" | cut -d- -f1).cmake
  cmake -S . -B "$out/$width" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DLZ4_ROOT="$out/$width/lz4" -DCLI11_INCLUDE_DIR="$cli11_root" \
        -DNETTOYER_BUILD_TESTS=OFF
  cmake --build "$out/$width" --target nettoyer nettoyer_cli nettoyer_gui -j"$jobs"
}

# The width of the image, the export table, the imports and the return of
# the export.
check_dll() {
  local width=$1 dll=$out/$1/bin/nettoyer.dll objdump dump machine names imports base rva ret
  objdump=$(triplet "$width")-objdump
  dump=$("$objdump" -p "$dll")
  machine=$(sed -n 's/.*file format //p' <<<"$dump")
  case "$width:$machine" in
    win32:pei-i386 | win64:pei-x86-64) ;;
    *) fail "$width/nettoyer.dll is of the format '$machine'" ;;
  esac
  names=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && NF == 0 {on=0} on {print $NF}' <<<"$dump")
  [ "$names" = "nettoyer_moz_file" ] || fail "$width/nettoyer.dll exports '${names//$'\n'/ }', not exactly nettoyer_moz_file"
  imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump")
  local system='^(KERNEL32|msvcrt|USER32|ADVAPI32|ntdll|api-ms-win-[a-z0-9-]+)\.dll$'
  local dllname
  for dllname in $imports; do
    grep -qiE "$system" <<<"$dllname" || fail "$width/nettoyer.dll imports $dllname, which is not a system DLL"
  done
  # The export's first return (the end of its straight-line code): on x86,
  # stdcall's callee removes its two 4-byte arguments (`ret $0x8`); x64's
  # one convention leaves them to the caller (a bare `ret`).
  base=$(awk '/^ImageBase/ {print $2}' <<<"$dump")
  rva=$(awk '/^Export Address Table --/ {on=1; next} on && /Export RVA/ {print $(NF-2); exit}' <<<"$dump")
  ret=$("$objdump" -d --no-show-raw-insn --start-address=$((0x$base + 0x$rva)) \
          --stop-address=$((0x$base + 0x$rva + 0x4000)) "$dll" | grep -m1 -E $'\tret' || true)
  local wanted='ret +[$]0x8$'
  [ "$width" = win64 ] && wanted='ret *$'
  grep -qE "$wanted" <<<"$ret" || fail "the $width export returns with '${ret##*:}'"
  echo "$width/nettoyer.dll: $machine; exports nettoyer_moz_file only; imports ${imports//$'\n'/ };" \
       "returns with ${ret##*$'\t'}"
}

# The version a width's build was configured with.
build_version() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/$1/CMakeCache.txt")
  [ -n "$version" ] || fail "no project version in $out/$1/CMakeCache.txt"
  echo "$version"
}

# The zip of a width, by that version.
zip_path() {
  local version
  version=$(build_version "$1")
  echo "$out/nettoyer-$version-$1.zip"
}

# The zip a Windows developer takes, nettoyer-VERSION-WIDTH.zip: one folder
# with the DLL, the tool, what linking against the DLL needs, how to call
# it, and the licences. Prints its path.
package_zip() {
  local width=$1 build=$out/$1 zip_file name version stage file
  zip_file=$(zip_path "$width")
  name=$(basename "$zip_file" .zip)
  stage=$build/zip/$name
  rm -rf "$build/zip" && mkdir -p "$stage"
  cp "$build/bin/nettoyer.dll" "$build/bin/nettoyer.exe" "$build/bin/nettoyerw.exe" "$build/lib/libnettoyer.dll.a" \
     export/nettoyer.h "$build/export/nettoyer.def" "$stage/"
  # What ships is stripped of its symbol tables; the tests run these copies.
  "$(triplet "$width")-strip" "$stage/nettoyer.dll" "$stage/nettoyer.exe" "$stage/nettoyerw.exe"
  # The texts with the CR LF line ends that every Windows editor shows.
  version=${name#nettoyer-}
  windows_readme "${version%-"$width"}" "$width" | crlf >"$stage/README-windows.txt"
  for file in LICENSE THIRD-PARTY-NOTICES.txt; do crlf <"$file" >"$stage/$file"; done
  rm -f "$zip_file"
  (cd "$build/zip" && zip -q -r -X "$zip_file" "$name")
  echo "$zip_file"
}

crlf() { sed 's/$/\r/'; }

# README-windows.txt for VERSION and WIDTH.
windows_readme() {
  local bits=32 machine=x86
  [ "$2" = win64 ] && bits=64 machine=x64
  sed -e "s/@VERSION@/$1/" -e "s/@BITS@/$bits/g" -e "s/@MACHINE@/$machine/" doc/README-windows.txt
}

# Where a release's zips are published: NETTOYER_RELEASE_URL, a template
# in which @VERSION@ and @FILE@ stand for the version and the zip's name,
# and NETTOYER_HOMEPAGE. The project publishes no release yet: the
# defaults, under the reserved .invalid domain, are placeholders that no
# download can reach until a release sets them.
release_url=${NETTOYER_RELEASE_URL:-https://nettoyer.invalid/releases/@VERSION@/@FILE@}
homepage=${NETTOYER_HOMEPAGE:-https://nettoyer.invalid/}

# packaging/scoop/nettoyer.json, the Scoop manifest of the zips made in
# this run: each width's URL, SHA-256 and folder in the zip, the two
# programs on the PATH, and the shortcut that starts the browser on a
# cleaned profile. It changes with every build of the zips, so it is not
# kept in git.
scoop_manifest() {
  local manifest=packaging/scoop/nettoyer.json version width zip_file name url hash entries=() new
  version=$(build_version win64)
  for width in win64 win32; do
    zip_file=$(zip_path "$width")
    name=$(basename "$zip_file" .zip)
    url=${release_url//@VERSION@/$version}
    url=${url//@FILE@/$name.zip}
    hash=$(sha256sum "$zip_file" | cut -d' ' -f1)
    entries+=("$(printf '    "%s": {\n      "url": "%s",\n      "hash": "%s",\n      "extract_dir": "%s"\n    }' \
                  "${width#win}bit" "$url" "$hash" "$name")")
  done
  mkdir -p "$(dirname "$manifest")"
  new=$(mktemp "$manifest.XXXXXX")
  {
    printf '{\n  "version": "%s",\n' "$version"
    printf '  "description": "Cleans browser session files down to their pinned tabs",\n'
    printf '  "homepage": "%s",\n  "license": "MIT",\n  "architecture": {\n' "$homepage"
    printf '%s,\n%s\n  },\n' "${entries[0]}" "${entries[1]}"
    printf '  "bin": ["nettoyer.exe", "nettoyerw.exe"],\n'
    printf '  "shortcuts": [["nettoyerw.exe", "Firefox (pinned tabs only)", "start"]]\n}\n'
  } >"$new"
  chmod 644 "$new"
  mv "$new" "$manifest"
  echo "$manifest"
}

# The Linux tool's clean of every case is what each DLL must reproduce;
# made once for both widths. The tool is the one of build/ when that folder
# is configured (test.sh's unit stage has just built it there), else one
# built in build-win/linux. A clean of the tool that fails leaves nothing
# it made, where the library's run leaves what its stages wrote until
# then: for those cases the siblings are the Linux library's, written by
# a host of its export.
expected_outputs() {
  local linux=$root/build
  if [ ! -f "$linux/CMakeCache.txt" ]; then
    linux=$out/linux
    cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DNETTOYER_BUILD_TESTS=OFF
  fi
  cmake --build "$linux" --target nettoyer_cli nettoyer -j"$jobs"
  linux_tool=$linux/bin/nettoyer
  local library_host=$out/linux-library-host
  cc -std=c99 -Wall -Werror -Iexport tests/packaging/installed_host.c -L"$linux/lib" -lnettoyer \
    -Wl,-rpath,"$linux/lib" -o "$library_host"
  expected=$out/host-test/expected
  rm -rf "$expected" && mkdir -p "$expected"
  [ -f examples/sample-session.mozlz4 ] || fail "examples/sample-session.mozlz4 is missing"
  cp examples/sample-session.mozlz4 "$expected/"
  /usr/bin/python3 tests/windows/make_cases.py "$expected"
  # A large session of every kind of content, numbers and non-ASCII text
  # included, where the two builds' text conversions must agree.
  /usr/bin/python3 examples/generate_session.py --size 4MiB --seed 7 --format mozlz4 \
    -o "$expected/generated-4MiB.mozlz4"
  # The tool takes any size by default; the DLL loads at most 5,242,880
  # bytes of text, which --max-size gives the tool too.
  local file status
  for file in "$expected"/*.mozlz4; do
    status=0
    "$linux_tool" clean --max-size 5242880 "$file" >"$file.stdout" 2>"$file.stderr" || status=$?
    echo "$status" >"$file.status"
    [ "$status" = 0 ] || "$library_host" "$file" >/dev/null
  done
  # What a clean in place makes of the sample, which keeps what the
  # browser reads back, for nettoyerw.exe start.
  cp examples/sample-session.mozlz4 "$expected/sample-session.in-place"
  "$linux_tool" clean -q --in-place "$expected/sample-session.in-place"
  rm "$expected/sample-session.in-place.bak"
}

# The zip's own test and the host cases for one width, in a folder of its
# own, under the one Wine prefix (a 64-bit one runs both widths).
run_host_tests() {
  local width=$1 zip_file host=$out/host-test/$1 lz4=$out/$1/lz4
  zip_file=$(zip_path "$width")
  rm -rf "$host" && mkdir -p "$host/work"
  # The host test is a program of its own: it reaches the library only
  # through LoadLibraryW, and links LZ4 only to compare containers.
  "$(triplet "$width")-g++" -std=c++20 -O2 -Wall -Wextra -Wpedantic -municode -static -static-libgcc \
    -static-libstdc++ -I"$lz4/include" tests/windows/host_test.cpp "$lz4/lib/liblz4.a" -o "$host/host_test.exe"
  # Called where a failure is tested (run_host_tests ... || status=1),
  # set -e stops nothing here: each step's failure is returned.
  bash tests/packaging/windows_zip_test.sh "$zip_file" "$host/unzipped" "$expected" || return 1
  local unpacked win=() path
  unpacked=$host/unzipped/$(basename "$zip_file" .zip)
  for path in "$unpacked/nettoyer.dll" "$unpacked/nettoyer.exe" "$expected" "$host/work"; do
    win+=("$(winepath -w "$path" 2>/dev/null)")
  done
  echo "--- the host cases on $width"
  wine "$host/host_test.exe" "${win[@]}"
}

# build_width_zip WIDTH: its LZ4, DLL and tool, checked and zipped.
build_width_zip() {
  build_lz4 "$1"
  build_width "$1"
  check_dll "$1"
  package_zip "$1"
}

if $run_tests; then install_groups windows wine; else install_groups windows; fi
fetch_lz4
cli11_headers
# The two widths build side by side, each into a log of its own that
# follows here once it is done; meanwhile the Wine prefix is made and the
# Linux outputs are cleaned.
pids=()
for width in "${widths[@]}"; do
  build_width_zip "$width" >"$out/$width.log" 2>&1 &
  pids+=($!)
done
if $run_tests; then
  # A prefix of our own, without the .NET and browser add-ons that a new
  # prefix would otherwise offer to download; a 64-bit one runs both widths.
  export WINEPREFIX=$out/host-test/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$out/host-test"
  wineboot --init >"$out/wineboot.log" 2>&1 &
  wineboot=$!
  expected_outputs
fi
status=0
for i in "${!widths[@]}"; do
  wait "${pids[i]}" || status=1
  echo "--- building ${widths[i]}"
  cat "$out/${widths[i]}.log"
done
((status == 0)) || fail "a width did not build (its log is above)"
scoop_manifest
if $run_tests; then
  wait "$wineboot" || { cat "$out/wineboot.log"; fail "wineboot could not make the Wine prefix"; }
  wineserver -w
  for width in "${widths[@]}"; do
    run_host_tests "$width" || status=1
  done
  /usr/bin/python3 tests/packaging/scoop_manifest_test.py packaging/scoop/nettoyer.json \
    "$(zip_path win32)" "$(zip_path win64)" || status=1
fi
exit $status
