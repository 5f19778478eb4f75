#!/usr/bin/env bash
# scripts/package.sh as it runs in a clone in root's home (mode 0700):
# from a copy of the tree inside a folder that only its owner may enter,
# so that each step it runs as another user (lintian as nobody) has to
# start where that user may go. The folders it made (build-deb/) then
# take their places in the tree, as the script run in place leaves them.
#   bash tests/packaging/closed_folder_package.sh ARGUMENTS...   package.sh's
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/at_exit.sh
closed=$(mktemp -d)
at_exit 'rm -rf "$closed"'
chmod 700 "$closed"
mkdir "$closed/tree"
find . -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name .git -exec cp -a {} "$closed/tree/" \;
echo "package.sh runs in $closed/tree, in a folder of mode 0700"
bash "$closed/tree/scripts/package.sh" "$@"
for made in "$closed"/tree/build*; do
  rm -rf "./${made##*/}"
  mv "$made" .
done
