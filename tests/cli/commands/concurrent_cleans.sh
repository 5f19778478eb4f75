#!/usr/bin/env bash
# Two cleans started at once, many times over, on one file and on one
# profile, of every mix (plain, in place, numbered; by the file's path and
# by --profile): whatever the interleaving, the session from before is
# afterwards whole, byte for byte, under FILE, FILE.bak or FILE.bak.N;
# each run either cleaned, found the session already clean, or gave up
# naming the other; the siblings beside FILE are all three or none, and
# all three those of one plain clean, whole; no lock file or temporary
# stays.
#   concurrent_cleans.sh TOOL [PAIRS]
set -euo pipefail
tool=$1 pairs=${2:-150}
source "$(dirname "${BASH_SOURCE[0]}")/one_profile.sh"

printf '{"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2},{"n":3}]}],"cookies":[]}' |
  "$tool" pack - -o "$work/original"
printf '{"windows":[{"tabs":[{"pinned":true,"n":4},{"n":5}]}]}' | "$tool" pack - -o "$work/older"

# The siblings a plain clean writes of the original, and of the session an
# in-place clean made of it, by the file's path and by --profile (which
# keep what the browser reads back): the sets a pair may leave.
mkdir "$work/ref"
cp "$work/original" "$work/ref/o"
"$tool" clean -q "$work/ref/o"
cp "$work/original" "$work/ref/c"
"$tool" clean -q --in-place "$work/ref/c"
"$tool" clean -q "$work/ref/c"
suffixes='.decompress.txt .decompress.delete.txt .compress.txt'
for ref in o c; do
  cp "$work/original" "$session"
  [ "$ref" = c ] && "$tool" clean -q --profile p --in-place
  "$tool" clean -q --profile p
  for suffix in $suffixes; do mv "$session$suffix" "$work/ref/p$ref$suffix"; done
done

# siblings_whole: none of the three beside the session, or all three of
# one reference.
siblings_whole() {
  local suffix count=0 ref
  for suffix in $suffixes; do [ -e "$session$suffix" ] && count=$((count + 1)); done
  [ "$count" = 0 ] && return 0
  [ "$count" = 3 ] || return 1
  for ref in o c po pc; do
    for suffix in $suffixes; do cmp -s "$session$suffix" "$work/ref/$ref$suffix" || continue 2; done
    return 0
  done
  return 1
}

# run NAME ARGUMENTS...: one clean in the background, its output in NAME.*.
run() {
  local name=$1
  shift
  "$tool" clean "$@" >"$work/$name.out" 2>"$work/$name.err" &
}

# check PAIR KIND: what the pair left.
check() {
  local pair=$1 kind=$2 status=$3 side
  for side in a b; do
    if ! grep -qE 'replaced it with the cleaned session|already clean: nothing to remove|wrote beside it' \
      "$work/$side.out"; then
      grep -q 'another clean (process [0-9]*) is at work on it' "$work/$side.err" ||
        fail "$kind pair $pair, run $side: $(cat "$work/$side.out" "$work/$side.err")"
    fi
  done
  [ "$status" = "0 0" ] || grep -q 'another clean' "$work/a.err" "$work/b.err" ||
    fail "$kind pair $pair: statuses $status"
  grep -q 'already clean' "$work/a.out" "$work/b.out" && already=$((already + 1))
  cmp -s "$session" "$work/original" || cmp -s "$session.bak" "$work/original" ||
    cmp -s "$session.bak.1" "$work/original" ||
    fail "$kind pair $pair: the original is neither $session nor $session.bak nor $session.bak.1"
  case $kind in
    numbered | plain-numbered)
      if grep -q 'replaced it' "$work/a.out" "$work/b.out"; then
        cmp -s "$session.bak.1" "$work/older" || fail "$kind pair $pair: the older backup is not FILE.bak.1"
      fi
      ;;
  esac
  siblings_whole || fail "$kind pair $pair left partial siblings: $(ls -a "$profile")"
  local left
  left=$(find "$profile" -name '.nettoyer-*' -o -name lock -o -name .parentlock)
  [ -z "$left" ] || fail "$kind pair $pair left $left"
}

already=0
for kind in file profile mixed numbered plain plain-in-place plain-profile plain-numbered; do
  for ((pair = 1; pair <= pairs; pair++)); do
    find "$profile" -mindepth 1 -delete
    cp "$work/original" "$session"
    case $kind in
      file) run a --in-place "$session"; run b --in-place "$session" ;;
      profile) run a --profile p --in-place; run b --profile p --in-place ;;
      mixed) run a --profile p --in-place; run b --in-place "$session" ;;
      numbered)
        cp "$work/older" "$session.bak"
        run a --in-place --backup=numbered "$session"; run b --profile p --in-place --backup=numbered
        ;;
      plain) run a "$session"; run b --profile p ;;
      plain-in-place) run a "$session"; run b --in-place "$session" ;;
      plain-profile) run a --profile p; run b --profile p --in-place ;;
      plain-numbered)
        cp "$work/older" "$session.bak"
        run a "$session"; run b --in-place --backup=numbered "$session"
        ;;
    esac
    a=0 b=0
    wait %1 || a=$?
    wait %2 || b=$?
    check "$pair" "$kind" "$a $b"
  done
done
echo "$((pairs * 8)) pairs of cleans at once kept the original every time ($already found it already clean)"
