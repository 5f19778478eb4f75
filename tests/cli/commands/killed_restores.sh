#!/usr/bin/env bash
# Restores stopped by kill -9 at random moments, many times over, on one
# profile's session (by --profile and by the file's path): wherever a run
# stopped, both states, the session and its backup, are afterwards whole,
# byte for byte, under the session's name, the backup's, or a numbered
# backup's; and the next restore still works.
#   killed_restores.sh TOOL [ROUNDS]
set -euo pipefail
tool=$1 rounds=${2:-200}
source "$(dirname "${BASH_SOURCE[0]}")/one_profile.sh"

printf '{"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}]}' | "$tool" pack - -o "$work/one"
printf '{"windows":[{"tabs":[{"pinned":true,"n":3}]}]}' | "$tool" pack - -o "$work/two"
cp "$work/one" "$session"
cp "$work/two" "$session.bak"

# holds FILE: whether FILE's bytes stand under one of the names a restore
# leaves.
holds() {
  local name
  for name in "$session" "$session.bak" "$session".bak.*; do
    [ -f "$name" ] && cmp -s "$name" "$1" && return 0
  done
  return 1
}

killed=0
for round in $(seq "$rounds"); do
  if ((round % 2)); then how=(--profile p); else how=("$session"); fi
  "$tool" restore "${how[@]}" >/dev/null 2>"$work/err" &
  pid=$!
  sleep "0.00$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  ((status == 137)) && killed=$((killed + 1))
  holds "$work/one" || fail "round $round: the first state is gone: $(ls -a "$profile")"
  holds "$work/two" || fail "round $round: the second state is gone: $(ls -a "$profile")"
  # A run that ended by itself may only have restored, or given up because
  # the one before it was still at work.
  [ ! -s "$work/err" ] || grep -q 'another clean' "$work/err" || fail "round $round: $(cat "$work/err")"
done

# Both names still stand, and a last restore swaps them.
"$tool" restore --profile p >/dev/null || fail "the last restore failed"
holds "$work/one" && holds "$work/two" || fail "the last restore lost a state"
echo "$rounds rounds, $killed of them killed"
