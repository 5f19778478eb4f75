#!/usr/bin/env bash
# The three Debian packages as a person gets them: their control fields,
# control files and contents, dependencies that are exactly the packages
# of the libraries their binaries load, a version that is the project's,
# the licence and copyright in each; then an install with dpkg into a fresh
# root where the tool cleans the bundled sample and a C host builds through
# pkg-config against the -dev package; then their removal and purge, which
# leave nothing behind, not even a record in dpkg's database. (lintian has
# checked them before: scripts/package.sh.)
#   debian_package_test.sh SOURCE_DIR DEB...
set -euo pipefail
source=$(realpath "$1")
shift
work=$(mktemp -d)
source "$source/tests/support/at_exit.sh"
at_exit 'rm -rf "$work"'
# shellcheck source=tests/packaging/dep5_licence.sh
source "$source/tests/packaging/dep5_licence.sh"
# shellcheck source=tests/packaging/package_listing.sh
source "$source/tests/packaging/package_listing.sh"
# shellcheck source=tests/packaging/installed_root.sh
source "$source/tests/packaging/installed_root.sh"

failures=0
fail() { echo "debian package: $*" >&2; failures=$((failures + 1)); }

packages=(nettoyer libnettoyer0 libnettoyer-dev)
declare -A deb_of
for deb in "$@"; do deb_of[$(dpkg-deb -f "$deb" Package)]=$(realpath "$deb"); done
for package in "${packages[@]}"; do
    [ -n "${deb_of[$package]:-}" ] || { echo "debian package: no $package among $*" >&2; exit 1; }
done
field() { dpkg-deb -f "${deb_of[$1]}" "$2"; }

version=$(sed -nE 's/^project\(nettoyer VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")
soversion=${version%%.*}
debversion=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[ "${debversion%-*}" = "$version" ] || fail "debian/changelog's version $debversion is not of version $version"
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
libdir=usr/lib/$multiarch

# package | section | control files beside control and md5sums (no
# maintainer script in any)
while IFS='|' read -r package section control_files; do
    deb=${deb_of[$package]}
    [ "$(basename "$deb")" = "${package}_${debversion}_$arch.deb" ] || fail "$package is in $(basename "$deb")"
    for expected in "Version=$debversion" "Architecture=$arch" "Section=$section"; do
        [ "$(field "$package" "${expected%%=*}")" = "${expected#*=}" ] ||
            fail "$package: ${expected%%=*} is '$(field "$package" "${expected%%=*}")'"
    done
    for name in Maintainer Description; do [ -n "$(field "$package" $name)" ] || fail "$package: no $name"; done
    mkdir "$work/$package"
    dpkg-deb -e "$deb" "$work/$package/control"
    listed=$(cd "$work/$package/control" && ls | sort | paste -sd' ')
    [ "$listed" = "$(tr ' ' '\n' <<<"control md5sums $control_files" | sed '/^$/d' | sort | paste -sd' ')" ] ||
        fail "$package: its control files are $listed"
    # The documentation that every package carries.
    dpkg-deb -x "$deb" "$work/$package/files"
    doc=$work/$package/files/usr/share/doc/$package
    cmp -s "$doc/LICENSE" "$source/LICENSE" || fail "$package: no LICENSE, or not the project's"
    head -n1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "$package: its copyright file is not machine-readable"
    [ "$(dep5_licence "$doc/copyright" Expat)" = "$(sed -n '/^Permission/,$p' "$source/LICENSE")" ] ||
        fail "$package: its copyright file does not hold LICENSE's terms"
    zcat "$doc/changelog.Debian.gz" | head -n1 | grep -q "^nettoyer ($debversion) " ||
        fail "$package: changelog.Debian.gz does not begin with $debversion"
done <<EOF
nettoyer|utils|
libnettoyer0|libs|shlibs symbols triggers
libnettoyer-dev|libdevel|
EOF

# Every file and link of each package, and only those; the links follow
# the soname.
contents_of() { listing_deb "${deb_of[$1]}"; }
documentation() { printf "usr/share/doc/$1/%s\n" LICENSE changelog.Debian.gz copyright; }
expect_contents() {
    local expected
    expected=$(sed '/^$/d' | sort)
    [ "$(contents_of "$1")" = "$expected" ] ||
        fail "$1: the contents differ: $(diff <(echo "$expected") <(contents_of "$1") | grep '^[<>]' | tr '\n' ' ')"
}
expect_contents nettoyer <<EOF
usr/bin/nettoyer
usr/lib/systemd/user/nettoyer-clean@.service
usr/share/bash-completion/completions/nettoyer
usr/share/man/man1/nettoyer.1.gz
usr/share/doc/nettoyer/README.md.gz
usr/share/doc/nettoyer/examples/sample-session.mozlz4
$(documentation nettoyer)
EOF
expect_contents libnettoyer0 <<EOF
$libdir/libnettoyer.so.$soversion -> libnettoyer.so.$version
$libdir/libnettoyer.so.$version
$(documentation libnettoyer0)
EOF
expect_contents libnettoyer-dev <<EOF
usr/include/nettoyer.h
$libdir/libnettoyer.so -> libnettoyer.so.$soversion
$libdir/pkgconfig/nettoyer.pc
$(documentation libnettoyer-dev)
EOF

# The relations between them, and the library's files for the programs
# linked to it: its soname, its one symbol, the ldconfig trigger.
[ "$(field nettoyer Recommends)" = bash-completion ] || fail "nettoyer recommends '$(field nettoyer Recommends)'"
[[ ", $(field libnettoyer-dev Depends)," == *", libnettoyer0 (= $debversion),"* ]] ||
    fail "libnettoyer-dev depends on '$(field libnettoyer-dev Depends)'"
control=$work/libnettoyer0/control
[ "$(cat "$control/shlibs")" = "libnettoyer $soversion libnettoyer0 (>= $version)" ] ||
    fail "the shlibs file says '$(cat "$control/shlibs")'"
library=$work/libnettoyer0/files/$libdir/libnettoyer.so.$version
exported=$(nm -D --defined-only "$library" | awk '{print $3 "@Base"}' | sort)
listed=$(sed -n 's/^ \([^ ]*\) .*/\1/p' "$control/symbols" | sort)
[ "$listed" = "$exported" ] || fail "the symbols file lists '${listed//$'\n'/ }', the library exports '${exported//$'\n'/ }'"
head -n1 "$control/symbols" | grep -qx "libnettoyer.so.$soversion libnettoyer0 #MINVER#" ||
    fail "the symbols file begins '$(head -n1 "$control/symbols")'"
grep -qx 'activate-noawait ldconfig' "$control/triggers" || fail "no ldconfig trigger: $(cat "$control/triggers")"

# Depends names exactly the packages that hold the libraries the tool and
# the library load, and this system satisfies it. (With merged /usr, dpkg
# may know a library under /usr/lib or under /lib.)
owner() { dpkg -S "$1" 2>/dev/null || dpkg -S "/usr$1" 2>/dev/null || dpkg -S "${1#/usr}" 2>/dev/null || echo "nobody: $1"; }
for package_binary in nettoyer=usr/bin/nettoyer "libnettoyer0=$libdir/libnettoyer.so.$version"; do
    package=${package_binary%%=*}
    needed=$(ldd "$work/$package/files/${package_binary#*=}" | awk '$2 == "=>" {print $3}' | sort -u)
    owners=$(for path in $needed; do owner "$path"; done | cut -d: -f1 | sort -u)
    depends=$(field "$package" Depends | tr ',' '\n' | sed -E 's/^ *([^ (:]+).*/\1/' | sort -u)
    [ "$owners" = "$depends" ] || fail "$package depends on '${depends//$'\n'/ }', its libraries come from '${owners//$'\n'/ }'"
    while IFS= read -r clause; do
        read -r name op wanted <<<"$(sed -E 's/^ *([^ (]+) *(\(([<>=]+) *([^)]+)\))?.*/\1 \3 \4/' <<<"$clause")"
        installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || { fail "$name is not installed here"; continue; }
        [ -z "$op" ] || dpkg --compare-versions "$installed" "${op/>=/ge}" "$wanted" ||
            fail "$name $installed does not satisfy $clause"
    done < <(field "$package" Depends | tr ',' '\n')
done

# Installed into a fresh root, all three; the dependencies are the
# system's, not the root's.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
in_root() {
    dpkg --root="$root" --force-script-chrootless --force-depends --path-include='/*' "$@" >"$work/dpkg.out" 2>&1 ||
        { cat "$work/dpkg.out" >&2; return 1; }
}
in_root -i "${deb_of[@]}" || fail "dpkg -i failed"

use_installed_root "$source" "$version" "$root" "$libdir" "$work"
tool=$root/usr/bin/nettoyer

# The manual page is the tool's and reads without a warning; the
# completion loads and registers itself.
zcat "$root/usr/share/man/man1/nettoyer.1.gz" >"$work/nettoyer.1" || true
grep -q "^\.TH NETTOYER 1 [^ ]* \"nettoyer $version\"" "$work/nettoyer.1" || fail "the manual page is not version $version"
warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/nettoyer.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
bash -c 'source "$1" && complete -p nettoyer' _ "$root/usr/share/bash-completion/completions/nettoyer" >/dev/null ||
    fail "the completion does not register"

# The user unit starts the installed tool, systemd takes it as it is, and
# its command ends as a login needs it to.
unit=$root/usr/lib/systemd/user/nettoyer-clean@.service
grep -qx 'ExecStart=/usr/bin/nettoyer clean --profile %I --in-place --unattended' "$unit" ||
    fail "the unit starts '$(grep '^ExecStart=' "$unit")'"
bash "$source/tests/packaging/systemd_unit_test.sh" "$unit" "$tool" "$work/nettoyer.1" >/dev/null ||
    fail "the installed unit does not pass systemd_unit_test.sh"

# Removed, the packages leave no "rc" record (there is nothing to purge);
# purged, nothing at all: only dpkg's own records, which no longer know them.
left_behind() {
    local files
    files=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' \
        -not -path './var/lib/dpkg/*')
    [ -z "$files" ] || fail "$1 left behind: ${files//$'\n'/ }"
    [ -z "$(ls "$root/var/lib/dpkg/info" | grep -v '^format$')" ] || fail "$1: dpkg still holds $(ls "$root/var/lib/dpkg/info")"
    known=$(dpkg --root="$root" -l "${packages[@]}" 2>/dev/null | grep -E '^[a-z][a-zA-Z] ' || true)
    [ -z "$known" ] || fail "$1: dpkg -l still shows ${known//$'\n'/ | }"
}
in_root --remove "${packages[@]}" || fail "dpkg --remove failed"
left_behind "removing"
in_root --purge "${packages[@]}" || fail "dpkg --purge failed"
left_behind "purging"

((failures == 0)) || exit 1
echo "debian packages: ${packages[*]} $debversion installed into a fresh root, used there and purged without leftovers"
