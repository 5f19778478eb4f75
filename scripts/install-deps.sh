#!/usr/bin/env bash
# Installs the Debian 12 packages of the groups named (base when none is):
#   base       build the library and the tool
#   test       what scripts/test.sh's Linux stages use
#   windows    cross-build the 32-bit DLL
#   wine       run the DLL's host tests under Wine
#   browser    the browser for a test against a real one
#   packaging  build and check a Debian package
#   rpm        build and check the RPM packages
#   arch       build the Arch package and install it into a throwaway root
#   bench      bench/compare_tool.sh's timing and memory tools
# The base group always comes along. Run as root (or through sudo).
#   bash scripts/install-deps.sh test windows wine
set -euo pipefail
source "$(dirname "$0")/lib/install.sh"
install_groups "$@"
