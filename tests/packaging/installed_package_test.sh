#!/usr/bin/env bash
# What a user gets: the shared library shows one symbol, and an install
# into a fresh prefix holds the library, its header, the tool and a
# pkg-config file good enough to build a host that cleans a session.
#   installed_package_test.sh BUILD_DIR SOURCE_DIR SHARED_LIBRARY
set -euo pipefail
build=$1 source=$2 library=$3
work=$(mktemp -d)
source "$(dirname "$0")/../support/at_exit.sh"
at_exit 'rm -rf "$work"'

fail() { echo "installed package: $*" >&2; exit 1; }

exported=$(nm -D --defined-only "$library" | awk '{print $3}')
[ "$exported" = nettoyer_moz_file ] || fail "the dynamic symbols are: ${exported//$'\n'/ }"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name nettoyer.pc)
[ -n "$pc" ] || fail "no nettoyer.pc under $prefix"
[ -f "$prefix/include/nettoyer.h" ] || fail "no header"
[ -x "$prefix/bin/nettoyer" ] || fail "no tool"

export PKG_CONFIG_PATH=${pc%/nettoyer.pc}
libdir=$(pkg-config --variable=libdir nettoyer)
[ -e "$libdir/libnettoyer.so" ] || fail "pkg-config's libdir $libdir holds no libnettoyer.so"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o "$work/host" "$source/tests/packaging/installed_host.c" \
   $(pkg-config --cflags --libs nettoyer) -Wl,-rpath,"$libdir"

cp "$source/examples/sample-session.mozlz4" "$work/session.mozlz4"
"$work/host" "$work/session.mozlz4"
for sibling in .decompress.txt .decompress.delete.txt .compress.txt; do
  [ -s "$work/session.mozlz4$sibling" ] || fail "the host's clean left no $sibling"
done
"$prefix/bin/nettoyer" unpack "$work/session.mozlz4.compress.txt" -o "$work/unpacked.txt"
cmp -s "$work/unpacked.txt" "$work/session.mozlz4.decompress.delete.txt" ||
  fail "the packed result does not unpack to the cleaned text"
cmp -s "$source/examples/sample-session.mozlz4" "$work/session.mozlz4" || fail "the source changed"
