#!/usr/bin/env bash
# The cleanup of the test scripts belongs to the script that set it. With
# the work folder of each shared setup (tests/cli/commands/one_profile.sh's, the
# browser tests' browser_home), a script starts short children and
# signals each (SIGTERM, SIGINT, SIGHUP) the moment it has forked it, most
# of them before they have become their program: its folder outlives
# them all, and goes when the script ends, by itself, by a failure or by
# a signal. Then no script of the tree sets a trap of its own: each goes
# through at_exit.
#   at_exit_test.sh ROOT
set -euo pipefail
root=$(realpath "$1")
source "$root/tests/support/at_exit.sh"
work=$(mktemp -d)
at_exit 'rm -rf "$work"'
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# The script: sets up its folder as SETUP says, writes the folder's name,
# signals CHILDREN children of each signal, says whether the folder
# outlived them, and ends as END says.
cat >"$work/script" <<'EOF'
set -euo pipefail
setup=$1 children=$2 end=$3 report=$4
eval "$setup"
echo "$work" >"$report"
for signal in TERM INT HUP; do
  for ((child = 0; child < children; child++)); do
    sleep 5 &
    kill -s "$signal" $! 2>/dev/null || true
  done
done
kill $(jobs -p) 2>/dev/null || true
wait 2>/dev/null || true
[ -d "$work" ] && echo outlived >>"$report"
eval "$end"
EOF

# setup name | what sets up the folder
setups=(
  "one_profile|source '$root/tests/cli/commands/one_profile.sh'"
  "browser_home|source '$root/tests/browser/browser_profile.sh'; browser_home"
)
# how it ends | what ends it | its status
ends=(
  "by itself|exit 0|0"
  "by a failure|false|1"
  "by a signal|kill -s TERM \$\$; sleep 5|143"
)
for setup in "${setups[@]}"; do
  for end in "${ends[@]}"; do
    IFS='|' read -r how ending expected <<<"$end"
    case="${setup%%|*}, ended $how"
    report=$work/report
    rm -f "$report"
    status=0
    # (the braces take bash's word on a script ended by a signal)
    { bash "$work/script" "${setup#*|}" 100 "$ending" "$report" >/dev/null 2>&1 </dev/null; } 2>/dev/null ||
      status=$?
    [ "$status" = "$expected" ] || fail "$case: status $status, not $expected"
    folder=$(head -n 1 "$report" 2>/dev/null || true)
    [ -n "$folder" ] || { fail "$case: the script made no folder"; continue; }
    grep -qx outlived "$report" || fail "$case: a signalled child removed the script's folder"
    [ ! -e "$folder" ] || { fail "$case: the folder stayed after the script ended"; rm -rf "$folder"; }
  done
done

# A trap set directly, as a command: at the start of a line or after one
# of ; & | ( { and the words then, do, else; in every script of the tree.
planted=$(cd "$root" &&
  find tests scripts bench fuzz .ci \( -name '*.sh' -o -path .ci/run \) | sort |
  xargs grep -nE '(^|[;&|({]|\b(then|do|else))[[:space:]]*trap[[:space:]]' |
  grep -v '^tests/support/at_exit.sh:' || true)
[ -z "$planted" ] || fail "traps set without at_exit (tests/support/at_exit.sh):"$'\n'"$planted"

((failures == 0)) || exit 1
echo "the folders of ${#setups[@]} setups outlived their signalled children and went with their scripts; no trap outside at_exit"
