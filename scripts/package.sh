#!/usr/bin/env bash
# Builds the Debian package: build-deb/nettoyer_VERSION_ARCH.deb, made by
# CPack from a release build for the /usr prefix (so the library goes to
# the multiarch folder), its dependencies found by dpkg-shlibdeps.
#
#   bash scripts/package.sh          build the package, print its path
#   bash scripts/package.sh --test   also install it into a fresh root, use
#                                    it there and remove it again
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
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DNETTOYER_BUILD_TESTS=OFF -DNETTOYER_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$out" -j"$jobs"
rm -f "$out"/nettoyer_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/nettoyer_*.deb)
echo "$deb"
if $run_test; then bash tests/packaging/debian_package_test.sh "$deb" "$PWD"; fi
