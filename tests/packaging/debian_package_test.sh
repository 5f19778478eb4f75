#!/usr/bin/env bash
# The Debian package as a person gets it: its control fields and contents,
# dependencies that are exactly the packages of the libraries its binaries
# load, and an install with dpkg into a fresh root where the tool runs,
# cleans the bundled sample and a C host builds through pkg-config; then
# its removal, which leaves nothing behind.
#   debian_package_test.sh DEB SOURCE_DIR
# The maintainer scripts run without a chroot (the fresh root has no
# shell); ldconfig is a stub there, so the system's cache is left alone.
set -euo pipefail
deb=$(realpath "$1") source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "debian package: $*" >&2; failures=$((failures + 1)); }
field() { dpkg-deb -f "$deb" "$1"; }

version=$(sed -nE 's/^project\(nettoyer VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
libdir=usr/lib/$multiarch
[ "$(basename "$deb")" = "nettoyer_${version}_$arch.deb" ] || fail "the file is named $(basename "$deb")"
for expected in "Package=nettoyer" "Version=$version" "Architecture=$arch" "Section=utils"; do
    [ "$(field "${expected%%=*}")" = "${expected#*=}" ] || fail "${expected%%=*} is '$(field "${expected%%=*}")'"
done
for name in Maintainer Description; do [ -n "$(field $name)" ] || fail "no $name"; done

# Every file and link, and only those; the links follow the soname.
doc=usr/share/doc/nettoyer
expected_contents=$(sed '/^$/d' <<EOF | sort
usr/bin/nettoyer
usr/include/nettoyer.h
$libdir/libnettoyer.so -> libnettoyer.so.${version%%.*}
$libdir/libnettoyer.so.${version%%.*} -> libnettoyer.so.$version
$libdir/libnettoyer.so.$version
$libdir/pkgconfig/nettoyer.pc
usr/share/bash-completion/completions/nettoyer
usr/share/man/man1/nettoyer.1.gz
$doc/README.md
$doc/examples/sample-session.mozlz4
$(cd "$source" && ls LICENSE* LICENCE* COPYING* 2>/dev/null | sed "s|^|$doc/|")
EOF
)
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ *\.\//, ""); print }' | sort)
[ "$contents" = "$expected_contents" ] || fail "the contents differ: $(diff <(echo "$expected_contents") <(echo "$contents") | grep '^[<>]' | tr '\n' ' ')"
dpkg-deb -e "$deb" "$work/control"
[ "$(cat "$work/control/shlibs")" = "libnettoyer ${version%%.*} nettoyer (= $version)" ] ||
    fail "the shlibs file says '$(cat "$work/control/shlibs")'"

# Install into a fresh root.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$work/stub"
touch "$root/var/lib/dpkg/status"
printf '#!/bin/sh\necho "ldconfig $*" >>"%s"\n' "$work/ldconfig.log" >"$work/stub/ldconfig"
chmod +x "$work/stub/ldconfig"
# The dependencies are the system's, not the fresh root's.
in_root() {
    PATH=$work/stub:$PATH dpkg --root="$root" --force-script-chrootless --force-depends \
        --path-include='/*' "$@" >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out" >&2; return 1; }
}
in_root -i "$deb" || fail "dpkg -i failed"
[ "$(cat "$work/ldconfig.log" 2>/dev/null)" = "ldconfig " ] || fail "installing did not run ldconfig once"

tool=$root/usr/bin/nettoyer
[ "$("$tool" --version)" = "nettoyer $version" ] || fail "--version says '$("$tool" --version)'"

# Depends names exactly the packages that hold the libraries the tool and
# the library load, and this system satisfies it. (With merged /usr, dpkg
# may know a library under /usr/lib or under /lib.)
owner() { dpkg -S "$1" 2>/dev/null || dpkg -S "/usr$1" 2>/dev/null || dpkg -S "${1#/usr}" 2>/dev/null || echo "nobody: $1"; }
needed=$(ldd "$tool" "$root/$libdir/libnettoyer.so.$version" | awk '$2 == "=>" {print $3}' | sort -u)
owners=$(for path in $needed; do owner "$path"; done | cut -d: -f1 | sort -u)
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ *([^ (:]+).*/\1/' | sort -u)
[ "$owners" = "$depends" ] || fail "Depends names '${depends//$'\n'/ }', the libraries come from '${owners//$'\n'/ }'"
while IFS= read -r clause; do
    read -r name op wanted <<<"$(sed -E 's/^ *([^ (]+) *(\(([<>=]+) *([^)]+)\))?.*/\1 \3 \4/' <<<"$clause")"
    installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || { fail "$name is not installed here"; continue; }
    [ -z "$op" ] || dpkg --compare-versions "$installed" "${op/>=/ge}" "$wanted" ||
        fail "$name $installed does not satisfy $clause"
done < <(field Depends | tr ',' '\n')

# The tool cleans the bundled sample.
cmp -s "$root/$doc/examples/sample-session.mozlz4" "$source/examples/sample-session.mozlz4" ||
    fail "the bundled sample differs from the repository's"
cp "$root/$doc/examples/sample-session.mozlz4" "$work/tool.mozlz4"
"$tool" clean "$work/tool.mozlz4" >/dev/null || fail "the installed tool's clean failed"
"$tool" unpack "$work/tool.mozlz4.compress.txt" -o "$work/tool.unpacked" &&
    cmp -s "$work/tool.unpacked" "$work/tool.mozlz4.decompress.delete.txt" ||
    fail "the installed tool's packed result does not unpack to its cleaned text"

# The manual page is the tool's and reads without a warning; the
# completion loads and registers itself.
zcat "$root/usr/share/man/man1/nettoyer.1.gz" >"$work/nettoyer.1" || true
grep -q "^\.TH NETTOYER 1 [^ ]* \"nettoyer $version\"" "$work/nettoyer.1" || fail "the manual page is not version $version"
warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/nettoyer.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
bash -c 'source "$1" && complete -p nettoyer' _ "$root/usr/share/bash-completion/completions/nettoyer" >/dev/null ||
    fail "the completion does not register"

# A C host built with pkg-config against the root's header and library.
export PKG_CONFIG_PATH=$root/$libdir/pkgconfig
[ "$(pkg-config --modversion nettoyer)" = "$version" ] || fail "nettoyer.pc says version $(pkg-config --modversion nettoyer)"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o "$work/host" "$source/tests/packaging/installed_host.c" \
    $(pkg-config --cflags --libs nettoyer) -Wl,-rpath,"$(pkg-config --variable=libdir nettoyer)" ||
    fail "the host does not build with pkg-config's flags"
loaded=$(ldd "$work/host" | awk '/libnettoyer/ {print $3}')
[ "$(realpath "$loaded")" = "$root/$libdir/libnettoyer.so.$version" ] || fail "the host loads '$loaded'"
cp "$source/examples/sample-session.mozlz4" "$work/host.mozlz4"
"$work/host" "$work/host.mozlz4"
for suffix in .decompress.txt .decompress.delete.txt .compress.txt; do
    cmp -s "$work/host.mozlz4$suffix" "$work/tool.mozlz4$suffix" || fail "the host's $suffix differs from the tool's"
done

# Removal leaves only dpkg's own records, which no longer know the package.
in_root --purge nettoyer || fail "dpkg --purge failed"
[ "$(wc -l <"$work/ldconfig.log")" -eq 2 ] || fail "removing did not run ldconfig"
leftovers=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' \
    -not -path './var/lib/dpkg/*')
[ -z "$leftovers" ] || fail "left behind: ${leftovers//$'\n'/ }"
[ -z "$(ls "$root/var/lib/dpkg/info" | grep -v '^format$')" ] || fail "dpkg still holds $(ls "$root/var/lib/dpkg/info")"
! grep -q '^Package: nettoyer$' "$root/var/lib/dpkg/status" || fail "dpkg still records the package"

((failures == 0)) || exit 1
echo "debian package: nettoyer $version installed into a fresh root, used there and removed without leftovers"
