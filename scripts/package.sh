#!/usr/bin/env bash
# Builds the three Debian packages with dpkg-buildpackage from debian/:
# build-deb/nettoyer_VERSION_ARCH.deb (the tool, its manual page and
# completion), libnettoyer0_VERSION_ARCH.deb (the shared library) and
# libnettoyer-dev_VERSION_ARCH.deb (header, .so link, nettoyer.pc), VERSION
# being debian/changelog's, then checks them with lintian --pedantic: any
# error or warning fails.
#
#   bash scripts/package.sh          build and check the packages, print their paths
#   bash scripts/package.sh --test   also install them into a fresh root, use
#                                    them there and purge them again
#
# Debian 12, as root (or with sudo); installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/install.sh
out=build-deb
jobs=${NETTOYER_JOBS:-$(nproc)}

run_test=false
for arg in "$@"; do
  case "$arg" in
    --test) run_test=true ;;
    *) echo "package: unknown argument '$arg' (--test)" >&2; exit 2 ;;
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
