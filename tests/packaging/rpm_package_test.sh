#!/usr/bin/env bash
# The RPM packages of packaging/rpm/nettoyer.spec as a person gets them:
# the three binary packages and the source package, of the project's
# version; each binary package holding what its Debian counterpart holds
# (nettoyer, libnettoyer0, libnettoyer-devel for libnettoyer-dev) with the
# library under rpm's library folder, and the licence; the library's
# soname provided, the -devel package tied to its exact build, ldconfig
# run for the library. Then an install with rpm into a fresh root, where
# the tool and the library are used and each library they load is one the
# spec file builds against, and an erase that leaves no file of theirs and no
# record. (rpmlint has checked them before:
# scripts/package.sh --rpm.)
#   rpm_package_test.sh SOURCE_DIR RPM_TOP DEB...
# RPM_TOP is rpmbuild's tree: the binary packages in RPMS/ARCH, the source
# package in SRPMS. What the test makes, the root included, is left in
# RPM_TOP/test for a look after a failure.
set -euo pipefail
source=$(realpath "$1") top=$(realpath "$2")
shift 2
work=$top/test
rm -rf "$work" && mkdir "$work"
# shellcheck source=tests/packaging/package_listing.sh
source "$source/tests/packaging/package_listing.sh"
# shellcheck source=tests/packaging/installed_root.sh
source "$source/tests/packaging/installed_root.sh"

failures=0
fail() { echo "rpm package: $*" >&2; failures=$((failures + 1)); }

version=$(sed -nE 's/^project\(nettoyer VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")
soversion=${version%%.*}
arch=$(rpm --eval '%{_arch}')
libdir=$(rpm --eval '%{_libdir}')
libdir=${libdir#/}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
folder=$top/RPMS/$arch
declare -A deb_of
for deb in "$@"; do deb_of[$(dpkg-deb -f "$deb" Package)]=$(realpath "$deb"); done
query() { rpm -qp --qf "$2" "$1" 2>/dev/null; }

# The source package: nettoyer.spec and the tarball of the tree, of the
# project's version.
srpm=$top/SRPMS/nettoyer-$version-1.src.rpm
if [ -f "$srpm" ]; then
    held=$(rpm -qlp "$srpm" 2>/dev/null | sort | paste -sd' ')
    [ "$held" = "nettoyer-$version.tar.gz nettoyer.spec" ] || fail "the source package holds $held"
else
    fail "no source package nettoyer-$version-1.src.rpm in $top/SRPMS"
fi

# rpm package | its Debian counterpart
rpms=()
while IFS='|' read -r package counterpart; do
    file=$folder/$package-$version-1.$arch.rpm
    [ -f "$file" ] || { fail "no $(basename "$file") in $folder"; continue; }
    rpms+=("$file")
    [ "$(query "$file" '%{VERSION}-%{RELEASE} %{LICENSE}')" = "$version-1 MIT" ] ||
        fail "$package is of '$(query "$file" '%{VERSION}-%{RELEASE} %{LICENSE}')'"
    deb=${deb_of[$counterpart]:-}
    [ -n "$deb" ] || { fail "no $counterpart among the Debian packages $*"; continue; }
    differs=$(diff <(listing_deb "$deb" | shared_files "usr/lib/$multiarch") \
                   <(listing_rpm "$file" | shared_files "$libdir") | grep '^[<>]' | tr '\n' ' ' || true)
    [ -z "$differs" ] || fail "$package holds other files than $counterpart (< Debian's, > rpm's): $differs"
    listing_rpm "$file" | grep -qE "^usr/share/licenses/$package(-$version)?/LICENSE$" ||
        fail "$package holds no LICENSE under usr/share/licenses"
done <<TABLE
nettoyer|nettoyer
libnettoyer$soversion|libnettoyer0
libnettoyer-devel|libnettoyer-dev
TABLE
library=$folder/libnettoyer$soversion-$version-1.$arch.rpm
devel=$folder/libnettoyer-devel-$version-1.$arch.rpm
rpm -qp --provides "$library" 2>/dev/null | grep -qx "libnettoyer\.so\.$soversion()(64bit)" ||
    fail "libnettoyer$soversion does not provide its soname: $(rpm -qp --provides "$library" 2>/dev/null | paste -sd' ')"
rpm -qp --requires "$devel" 2>/dev/null | grep -qx "libnettoyer$soversion(${arch//_/-}) = $version-1" ||
    fail "libnettoyer-devel does not require its own build of the library: $(rpm -qp --requires "$devel" 2>/dev/null | paste -sd' ')"
for when in postinstall postuninstall; do
    rpm -qp --scripts "$library" 2>/dev/null | grep -q "^$when program: /sbin/ldconfig$" ||
        fail "libnettoyer$soversion does not run ldconfig as its $when"
done
((failures == 0)) || exit 1

# Installed into a fresh root, all three, without their dependencies and
# scriptlets (ldconfig would run inside the root); then erased, which
# leaves folders the packages do not own, and rpm's database, which no
# longer knows them.
root=$work/root
in_root() {
    rpm --root "$root" --dbpath /var/lib/rpm --nodeps --noscripts "$@" >"$work/rpm.out" 2>&1 ||
        { cat "$work/rpm.out" >&2; return 1; }
}
mkdir -p "$root"
in_root -i "${rpms[@]}" || fail "rpm -i failed"
use_installed_root "$source" "$version" "$root" "$libdir" "$work"

# Every library that the installed tool and library load is built against
# what the source package's BuildRequires names (soname | the capability;
# a library not listed here fails until it is).
build_requires=$(rpm -qp --requires "$srpm" 2>/dev/null | sed -E 's/ *[<>=].*//')
while read -r soname; do
    wanted=$(sed -n "s/^${soname%%.so*}|//p" <<TABLE
ld-linux-x86-64|gcc
ld-linux-aarch64|gcc
libc|gcc
libm|gcc
libgcc_s|gcc
libstdc++|gcc-c++
liblz4|pkgconfig(liblz4)
libsqlite3|pkgconfig(sqlite3)
TABLE
)
    if [ -z "$wanted" ]; then
        fail "$soname is loaded, and this test does not know which BuildRequires brings it"
    elif ! grep -qxF "$wanted" <<<"$build_requires"; then
        fail "$soname is loaded, but nettoyer.spec does not build-require $wanted"
    fi
done < <(loaded_libraries "$root/usr/bin/nettoyer" "$root/$libdir/libnettoyer.so.$version")
in_root -e nettoyer "libnettoyer$soversion" libnettoyer-devel || fail "rpm -e failed"
left=$(cd "$root" && find . -mindepth 1 -not -type d -not -path './var/lib/rpm/*')
[ -z "$left" ] || fail "erasing left behind: ${left//$'\n'/ }"
known=$(rpm --root "$root" --dbpath /var/lib/rpm -qa 2>/dev/null)
[ -z "$known" ] || fail "erased, rpm still knows ${known//$'\n'/ }"

((failures == 0)) || exit 1
echo "rpm packages: nettoyer libnettoyer$soversion libnettoyer-devel $version-1 hold what Debian's hold," \
     "installed into a fresh root, used there and erased without leftovers"
