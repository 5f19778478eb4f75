#!/usr/bin/env bash
# The file a profile's browser reads next is chosen by reading it, and the
# run that cleans it takes that reading: strace shows the session file
# opened once, and profiles.ini once, by each command that chooses and
# cleans it (a start's browser is a stand-in that reads nothing).
#   one_read_per_clean.sh TOOL
set -euo pipefail
tool=$1
command -v strace >/dev/null || { echo "SKIPPED: strace is not installed"; exit 77; }
source "$(dirname "$0")/one_profile.sh"
printf 'Default=1\n' >>"$root/profiles.ini"  # the start without --profile takes p
text='{"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}],"cookies":[]}'
printf '%s' "$text" | "$tool" pack - -o "$work/original"

failed=0
# Each command, from the same profile: its session file as packed, and no
# backup beside it, whose comparison with the source would be a read of
# its own.
while IFS='|' read -r label words; do
  cp "$work/original" "$session"
  rm -f "$session.bak"
  # shellcheck disable=SC2086  # the words are split as written
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -qq -e trace=open,openat -o "$work/trace" "$tool" $words >"$work/out" 2>&1 ||
    { echo "FAILED: $label: the command failed: $(cat "$work/out")" >&2; failed=1; continue; }
  for file in "$session" "$root/profiles.ini"; do
    opened=$(grep -cE "open(at)?\(.*\"$file\"" "$work/trace" || true)
    if [[ $opened != 1 ]]; then
      echo "FAILED: $label: $file opened $opened times:" >&2
      grep -F "\"$file\"" "$work/trace" >&2 || true
      failed=1
    fi
  done
done <<'CASES'
clean in place|clean --profile p --in-place
clean beside it|clean --profile p
start|start --program /bin/true
start of a profile named|start --profile p --program /bin/true
dry run telling the tabs|clean --dry-run -v --profile p
dry run as JSON|clean --dry-run --json --profile p
CASES
exit "$failed"
