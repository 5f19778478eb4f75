#!/usr/bin/env bash
# Installs what the build needs, builds the library and the tool, and
# cleans a copy of the bundled sample session, showing what came out.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/install.sh
install_groups base
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNETTOYER_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"

mkdir -p build/demo
cp examples/sample-session.mozlz4 build/demo/
build/bin/nettoyer clean build/demo/sample-session.mozlz4
ls -l build/demo
