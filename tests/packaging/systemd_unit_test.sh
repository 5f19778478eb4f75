#!/usr/bin/env bash
# The systemd user unit as the build configures it: systemd-analyze verify
# accepts an instance of it without a word (a misspelt key or value is
# only warned about), once its ExecStart names the tool built here and its
# manual page can be found.
#   systemd_unit_test.sh UNIT TOOL MANUAL      exit status 77 when skipped
set -euo pipefail
unit=$1 tool=$2 manual=$3
command -v systemd-analyze >/dev/null || { echo "SKIPPED: systemd-analyze is not installed (systemd)"; exit 77; }
work=$(mktemp -d)
source "$(dirname "$0")/../support/at_exit.sh"
at_exit 'rm -rf "$work"'
mkdir -m 700 "$work/run"
mkdir -p "$work/units" "$work/man/man1"
cp "$manual" "$work/man/man1/nettoyer.1"
grep -q '^ExecStart=/[^ ]*/nettoyer clean --profile %I --in-place$' "$unit" ||
  { echo "the unit does not clean its instance's profile in place: $(grep ExecStart "$unit")" >&2; exit 1; }
sed "s|^ExecStart=/[^ ]*/nettoyer |ExecStart=$tool |" "$unit" >"$work/units/nettoyer-clean@.service"
for instance in default-esr "$(systemd-escape 'Work Profile')"; do
  if ! verdict=$(MANPATH=$work/man XDG_RUNTIME_DIR=$work/run \
    systemd-analyze verify --user "$work/units/nettoyer-clean@$instance.service" 2>&1) || [ -n "$verdict" ]; then
    echo "systemd-analyze verify on nettoyer-clean@$instance.service: $verdict" >&2
    exit 1
  fi
done
echo "systemd unit: verified"
