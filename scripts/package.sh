#!/usr/bin/env bash
# Builds the three Debian packages with dpkg-buildpackage from debian/:
# build-deb/nettoyer_VERSION_ARCH.deb (the tool, its manual page and
# completion), libnettoyer0_VERSION_ARCH.deb (the shared library) and
# libnettoyer-dev_VERSION_ARCH.deb (header, .so link, nettoyer.pc), VERSION
# being debian/changelog's, then checks them with lintian --pedantic: any
# error or warning fails. Besides them, on request, the RPM packages of
# packaging/rpm (rpmbuild, checked with rpmlint) and the Arch package of
# packaging/arch (makepkg, as an unprivileged user).
#
#   bash scripts/package.sh          build and check the packages, print their paths
#   bash scripts/package.sh --test   also install them into a fresh root, use
#                                    them there and purge them again
#   bash scripts/package.sh --rpm    also build-rpm/: nettoyer, libnettoyer0 and
#                                    libnettoyer-devel, and the source package
#   bash scripts/package.sh --arch   also build-arch/nettoyer-VERSION-1-ARCH.pkg.tar.gz
#
# With --test, the RPM and Arch packages are installed into fresh roots too,
# and their files compared with the Debian packages'. Where the tools of a
# format cannot be installed, its packages are skipped, saying so.
#
# Debian 12, as root (or with sudo); installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/install.sh
out=build-deb
jobs=${NETTOYER_JOBS:-$(nproc)}

run_test=false build_rpm=false build_arch=false
for arg in "$@"; do
  case "$arg" in
    --test) run_test=true ;;
    --rpm) build_rpm=true ;;
    --arch) build_arch=true ;;
    *) echo "package: unknown argument '$arg' (--test, --rpm, --arch)" >&2; exit 2 ;;
  esac
done

install_groups packaging
# dpkg-buildpackage builds in the tree it is given and leaves the packages
# beside it: the tree is a copy in build-deb/source, without build folders,
# so the packages land in build-deb/.
rm -rf "$out" && mkdir -p "$out/source"
tar -c --exclude='./build*' --exclude=./.git . | tar -x -C "$out/source"
(cd "$out/source" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -uc -us)
debs=()
for package in nettoyer libnettoyer0 libnettoyer-dev; do
  debs+=("$(ls "$out/${package}"_*.deb)")
done
printf '%s\n' "${debs[@]}"
# lintian as it ships, pedantic tags shown; cmake/Package.cmake says which
# tags below a warning stay and why. lintian unpacks and reads what it is
# given, which root should not do: run as root (as documented), it reads
# copies of the packages as nobody, in /tmp, and starts in / with /tmp for
# its own files. The tree may lie in a folder nobody cannot enter (a clone
# in root's home), and so may root's TMPDIR.
lint=(lintian --pedantic --fail-on error,warning)
if [ "$(id -u)" -eq 0 ]; then
  checked=$(mktemp -d -p /tmp)
  cp "${debs[@]}" "$checked/"
  chmod 755 "$checked" && chmod 644 "$checked"/*.deb
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups env --chdir=/ HOME=/nonexistent TMPDIR=/tmp \
    "${lint[@]}" "$checked"/*.deb || status=$?
  rm -rf "$checked"
  ((status == 0)) || exit "$status"
else
  "${lint[@]}" "${debs[@]}"
fi
if $run_test; then bash tests/packaging/debian_package_test.sh "$PWD" "${debs[@]}"; fi

# The RPM and Arch packages. Both build from a tarball of the tree. Run as
# root, what must not run as root (makepkg, and rpmlint, which unpacks and
# reads what it is given) runs as nobody, in a folder of its own in /tmp:
# the tree may lie in a folder closed to nobody (a clone in root's
# home).
version=$(sed -nE 's/^project\(nettoyer VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
packager=$(sed -n 's/^Maintainer: //p' debian/control)

# source_tarball FILE: the tree as nettoyer-VERSION/, without build folders.
source_tarball() {
  tar -c --exclude='./build*' --exclude=./.git --transform "s,^\.,nettoyer-$version," -z -f "$1" .
}

# unprivileged COMMAND...: as nobody when run as root, else as the caller;
# nobody's temporary files go to /tmp (root's TMPDIR may be closed to it).
unprivileged() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent TMPDIR=/tmp "$@"
  else
    "$@"
  fi
}

# shared_folder: a new folder in /tmp, outside the tree, of nobody's when
# run as root.
shared_folder() {
  local folder
  folder=$(mktemp -d -p /tmp)
  chmod 755 "$folder"
  [ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$folder"
  echo "$folder"
}

# build-rpm/: rpmbuild's tree, the packages in RPMS/ARCH and SRPMS/.
# BuildRequires names the distributions' packages, which rpm's database
# here does not know: Debian's packages stand for them (--nodeps). rpmlint
# reads copies of the packages, with packaging/rpm/rpmlint.toml, which
# says which checks are filtered and why; any message left fails.
rpm_packages() {
  if ! install_groups rpm; then
    echo "package: SKIPPED the RPM packages: rpm and rpmlint cannot be installed here"
    return 0
  fi
  local top=$PWD/build-rpm checked status=0
  rm -rf "$top" && mkdir -p "$top/SOURCES"
  source_tarball "$top/SOURCES/nettoyer-$version.tar.gz"
  rpmbuild --define "_topdir $top" --define "_smp_mflags -j$jobs" --define "_smp_build_ncpus $jobs" \
           --define "packager $packager" --nodeps -ba packaging/rpm/nettoyer.spec
  local rpms=("$top"/RPMS/*/*.rpm "$top"/SRPMS/*.src.rpm)
  printf '%s\n' "${rpms[@]}"
  checked=$(shared_folder)
  cp "${rpms[@]}" packaging/rpm/rpmlint.toml "$checked/"
  chmod 644 "$checked"/*
  (cd "$checked" && unprivileged rpmlint --strict -c rpmlint.toml ./*.rpm) || status=$?
  rm -rf "$checked"
  ((status == 0)) || { echo "package: rpmlint found faults in the RPM packages" >&2; exit "$status"; }
  if $run_test; then bash tests/packaging/rpm_package_test.sh "$PWD" "$top" "${debs[@]}"; fi
}

# build-arch/: the package makepkg made of the PKGBUILD, as nobody (makepkg
# refuses root), on a copy; its .SRCINFO must be the one shipped. The
# PKGBUILD's dependencies are Arch's packages, which pacman here does not
# know: Debian's stand for them (--nodeps). Its .BUILDINFO lists the Arch
# packages installed, of which there are none here: pacman says it finds
# no database, and the list stays empty.
arch_package() {
  if ! install_groups arch; then
    echo "package: SKIPPED the Arch package: makepkg and pacman cannot be installed here"
    return 0
  fi
  local work status=0 tree=$PWD
  work=$(shared_folder)
  cp packaging/arch/PKGBUILD "$work/"
  source_tarball "$work/nettoyer-$version.tar.gz"
  [ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$work"/*
  (cd "$work" && unprivileged makepkg --printsrcinfo | cmp -s - "$tree/packaging/arch/.SRCINFO") ||
    { echo "package: packaging/arch/.SRCINFO is not makepkg --printsrcinfo's for the PKGBUILD" >&2; status=1; }
  ((status != 0)) ||
    (cd "$work" && unprivileged env PACKAGER="$packager" MAKEFLAGS="-j$jobs" makepkg --nodeps --noconfirm) || status=$?
  rm -rf build-arch && mkdir build-arch
  ((status != 0)) || cp "$work"/nettoyer-*.pkg.tar.* build-arch/
  rm -rf "$work"
  ((status == 0)) || exit "$status"
  ls build-arch/*.pkg.tar.*
  if $run_test; then bash tests/packaging/arch_package_test.sh "$PWD" build-arch/nettoyer-*.pkg.tar.* "${debs[@]}"; fi
}

if $build_rpm; then rpm_packages; fi
if $build_arch; then arch_package; fi
