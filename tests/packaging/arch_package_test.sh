#!/usr/bin/env bash
# The Arch package of packaging/arch/PKGBUILD as a person gets it: of the
# project's version, holding what the three Debian packages hold together
# with the library under /usr/lib, and the licence where Arch keeps
# licences, providing the library's soname and depending on exactly the
# packages of the libraries it loads. Then an install with pacman
# into a fresh root, where the tool and the library are used, and a
# removal that leaves nothing but pacman's empty database. (makepkg built
# it as an unprivileged user: scripts/package.sh --arch.)
#   arch_package_test.sh SOURCE_DIR PACKAGE DEB...
# As root, which pacman wants for an install, even into a folder. What the
# test makes, the root included, is left in the package's folder, in
# test/, for a look after a failure.
set -euo pipefail
source=$(realpath "$1") package=$(realpath "$2")
shift 2
work=$(dirname "$package")/test
rm -rf "$work" && mkdir "$work"
# shellcheck source=tests/packaging/package_listing.sh
source "$source/tests/packaging/package_listing.sh"
# shellcheck source=tests/packaging/installed_root.sh
source "$source/tests/packaging/installed_root.sh"

failures=0
fail() { echo "arch package: $*" >&2; failures=$((failures + 1)); }

version=$(sed -nE 's/^project\(nettoyer VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")
soversion=${version%%.*}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
arch=$(uname -m)
[ "$(basename "$package")" = "nettoyer-$version-1-$arch.pkg.tar.gz" ] || fail "the package is named $(basename "$package")"
info=$(bsdtar -xOf "$package" .PKGINFO)
for expected in "pkgver = $version-1" "license = MIT" "provides = libnettoyer.so=$soversion-64"; do
    grep -qxF "$expected" <<<"$info" || fail "its .PKGINFO lacks '$expected'"
done

# depends names exactly the Arch packages of the libraries that the tool
# and the library load (soname | its Arch package; a library not listed
# here fails until it is).
mkdir "$work/files"
bsdtar -xf "$package" -C "$work/files" usr/bin/nettoyer "usr/lib/libnettoyer.so.$version"
needed=$(loaded_libraries "$work/files/usr/bin/nettoyer" "$work/files/usr/lib/libnettoyer.so.$version")
owners=$(while read -r soname; do
    owner=$(sed -n "s/^${soname%%.so*}|//p" <<TABLE
ld-linux-x86-64|glibc
ld-linux-aarch64|glibc
libc|glibc
libm|glibc
libstdc++|gcc-libs
libgcc_s|gcc-libs
liblz4|lz4
libsqlite3|sqlite
TABLE
)
    echo "${owner:-unknown:$soname}"
done <<<"$needed" | sort -u)
depends=$(sed -n 's/^depend = //p' <<<"$info" | sort -u)
[ "$depends" = "$owners" ] ||
    fail "depends names '${depends//$'\n'/ }', the libraries loaded come from '${owners//$'\n'/ }'"

# Debian's three packages, together, hold the same tool, manual page,
# completion, unit, library, header and nettoyer.pc.
differs=$(diff <(for deb in "$@"; do listing_deb "$deb"; done | shared_files "usr/lib/$multiarch") \
               <(listing_arch "$package" | shared_files usr/lib) | grep '^[<>]' | tr '\n' ' ' || true)
[ -z "$differs" ] || fail "the package holds other files than Debian's (< Debian's, > Arch's): $differs"
bsdtar -xOf "$package" usr/share/licenses/nettoyer/LICENSE 2>/dev/null | cmp -s - "$source/LICENSE" ||
    fail "usr/share/licenses/nettoyer/LICENSE is missing or not the project's"
((failures == 0)) || exit 1

# Installed into a fresh root with a configuration of its own: the package
# is local and unsigned, its dependencies are the system's.
root=$work/root
mkdir -p "$root/var/lib/pacman"
printf '[options]\nArchitecture = auto\nSigLevel = Never\n' >"$work/pacman.conf"
in_root() {
    pacman --root "$root" --dbpath "$root/var/lib/pacman" --config "$work/pacman.conf" --noconfirm "$@" \
        >"$work/pacman.out" 2>&1 || { cat "$work/pacman.out" >&2; return 1; }
}
in_root -U --nodeps --nodeps "$package" || fail "pacman -U failed"
use_installed_root "$source" "$version" "$root" usr/lib "$work"
in_root -R nettoyer || fail "pacman -R failed"
left=$(cd "$root" && find . -mindepth 1 -not -path ./var -not -path ./var/lib -not -path ./var/lib/pacman \
    -not -path ./var/lib/pacman/local -not -path ./var/lib/pacman/local/ALPM_DB_VERSION)
[ -z "$left" ] || fail "removing left behind: ${left//$'\n'/ }"

((failures == 0)) || exit 1
echo "arch package: nettoyer $version-1 holds what Debian's hold, installed into a fresh root, used there and removed without leftovers"
