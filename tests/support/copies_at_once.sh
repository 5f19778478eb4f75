#!/usr/bin/env bash
# COPIES copies of one test command started at once, as on a loaded
# machine or under a parallel ctest: each must pass on its own terms,
# whatever the others do meanwhile. A copy that fails shows its output.
#   copies_at_once.sh COPIES COMMAND...
set -euo pipefail
copies=$1
shift
source "$(dirname "$0")/at_exit.sh"
work=$(mktemp -d)
at_exit 'rm -rf "$work"'

pids=()
for ((copy = 1; copy <= copies; copy++)); do
  "$@" >"$work/$copy.log" 2>&1 </dev/null &
  pids+=($!)
done
failed=0
for ((copy = 1; copy <= copies; copy++)); do
  status=0
  wait "${pids[copy - 1]}" || status=$?
  if ((status != 0)); then
    failed=$((failed + 1))
    echo "FAILED: copy $copy of $copies, status $status:" >&2
    sed 's/^/    /' "$work/$copy.log" >&2
  fi
done
((failed == 0)) || exit 1
echo "$copies copies at once, each passed; the first said: $(tail -n 1 "$work/1.log")"
