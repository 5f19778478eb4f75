#!/usr/bin/env bash
# SIGINT and SIGTERM at random points of in-place cleans of a 5 MB
# session, of the file and of its profile: each run either completes or
# ends with the signal's status, and leaves no .nettoyer-* file (no
# temporary, no run lock), no hold of the profile (no lock link, no
# .parentlock it made), and the session from before whole, byte for byte,
# under FILE or FILE.bak.
#   interrupted_cleans.sh TOOL GENERATOR [RUNS]
set -euo pipefail
tool=$1 generator=$2 runs=${3:-60}
source "$(dirname "${BASH_SOURCE[0]}")/one_profile.sh"
/usr/bin/python3 "$generator" --size 5MiB --seed 3 --format mozlz4 -o "$work/original"

# How long a whole clean takes here: the signals fall within it.
cp "$work/original" "$session"
span=$(span_of "$tool" clean -q --in-place "$session")

interrupted=0
for ((run = 1; run <= runs; run++)); do
  find "$profile" -mindepth 1 -delete
  cp "$work/original" "$session"
  signal=INT
  ((run % 2)) && signal=TERM
  how=(--in-place "$session")
  ((run % 4 < 2)) && how=(--profile p --in-place)
  # Started with the signals' default actions: a background job of a
  # script would otherwise ignore SIGINT, and the tool keeps that.
  env --default-signal=INT,TERM "$tool" clean -q "${how[@]}" >/dev/null 2>"$work/err" &
  sleep_within "$span"
  kill -s "$signal" $! 2>/dev/null || true
  status=0
  wait $! || status=$?
  case $status in
    0) ;;
    130 | 143) interrupted=$((interrupted + 1)) ;;
    *) fail "run $run (SIG$signal): status $status: $(cat "$work/err")" ;;
  esac
  cmp -s "$session" "$work/original" || cmp -s "$session.bak" "$work/original" ||
    fail "run $run (SIG$signal): the original is neither $session nor $session.bak"
  left=$(find "$profile" -name '.nettoyer-*' -o -name lock -o -name .parentlock)
  [ -z "$left" ] || fail "run $run (SIG$signal, status $status) left $left"
done
echo "$runs cleans signalled within ${span} ms: $interrupted ended by the signal, each leaving the original whole and nothing of its own"
