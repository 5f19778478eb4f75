#!/usr/bin/env bash
# Installs the Debian 12 packages a build needs. `base` is enough to build
# the library and the tool; `test` adds what the whole test run uses;
# `packaging` what making and checking the Debian package takes.
# Run as root (or through sudo).
set -euo pipefail

base=(cmake g++ make pkg-config liblz4-dev)
test=(libgtest-dev libgmock-dev python3 python3-lz4 clang-14 libclang-rt-14-dev
      libbenchmark-dev rapidjson-dev libsimdjson-dev valgrind locales man-db)
packaging=(dpkg-dev file man-db)

want=("${base[@]}")
for group in "$@"; do
  case "$group" in
    base) ;;
    test) want+=("${test[@]}") ;;
    packaging) want+=("${packaging[@]}") ;;
    *) echo "install-deps: unknown group '$group' (base, test, packaging)" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
