#!/usr/bin/env bash
# No file is written under its final name, so that a process killed while
# it writes leaves no part there:
# - a restore where the file system can neither swap two names nor link
# (strace fails renameat2 with EINVAL and link with EPERM) copies FILE to
#   keep it under the next numbered backup. Killed (SIGKILL) at each of its
#   writes in turn: every name but a temporary's holds one whole state, the
#   cleaned session or the original, both still have a name, and a restore
#   --from N of every FILE.bak.N left installs a whole state;
# - an output created exclusively (-o OUT), killed at its write: no OUT.
#   killed_copies.sh TOOL
set -euo pipefail
tool=$1
command -v strace >/dev/null || { echo "SKIPPED: strace is not installed"; exit 77; }
work=$(mktemp -d)
source "$(dirname "$0")/../../support/at_exit.sh"
at_exit 'rm -rf "$work"'
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

mkdir "$work/d"
file=$work/d/session.jsonlz4
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}],"cookies":[]}' |
  "$tool" pack - -o "$work/original"
cp "$work/original" "$file"
"$tool" clean -q --in-place "$file"
cp "$file" "$work/cleaned"
rm -f "$file.bak"

# whole NAME: whether NAME holds one of the two states.
whole() { cmp -s "$1" "$work/original" || cmp -s "$1" "$work/cleaned"; }

# check LABEL: every name but a temporary's holds a whole state, and both
# states have one.
check() {
  local name has_original="" has_cleaned=""
  for name in "$work"/d/session.jsonlz4*; do
    whole "$name" || fail "$1: $(basename "$name") holds $(wc -c <"$name") bytes of neither state"
    cmp -s "$name" "$work/original" && has_original=1
    cmp -s "$name" "$work/cleaned" && has_cleaned=1
  done
  [ -n "$has_original" ] && [ -n "$has_cleaned" ] || fail "$1: a state has no name: $(ls -A "$work/d")"
}

killed=0
for when in $(seq 1 40); do
  rm -rf "$work/d"/* "$work/d"/.nettoyer-*
  cp "$work/cleaned" "$file"
  cp "$work/original" "$file.bak"
  status=$({
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -f -o /dev/null -e inject=renameat2:error=EINVAL -e inject=link,linkat:error=EPERM \
      -e inject=write:signal=SIGKILL:when=$when "$tool" restore -q "$file" >/dev/null 2>&1 && echo 0 || echo $?
  } 2>/dev/null)
  check "killed at write $when"
  [ "$status" -ne 0 ] || break
  killed=$((killed + 1))
  for numbered in "$file".bak.*; do
    [ -e "$numbered" ] || continue
    "$tool" restore -q --from "${numbered##*.}" "$file" 2>/dev/null || true
    whole "$file" || fail "killed at write $when: restore --from ${numbered##*.} installed a part"
  done
done
[ "$killed" -gt 0 ] || fail "no restore was killed at a write"
[ "$status" -eq 0 ] || fail "a restore with all its writes was still killed"
cmp -s "$file" "$work/original" && cmp -s "$file.bak" "$work/cleaned" || fail "the restore did not swap the states"

for command in "pack -" "unpack $work/original"; do
  rm -f "$work/out"
  # shellcheck disable=SC2086
  {
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -f -o /dev/null -e inject=write:signal=SIGKILL:when=1 "$tool" $command -o "$work/out" \
      <"$work/cleaned" >/dev/null 2>&1 || true
  } 2>/dev/null
  [ ! -e "$work/out" ] || fail "$command -o OUT, killed at its write, left OUT of $(wc -c <"$work/out") bytes"
done
echo "killed at each write, a restore's copy leaves every name whole ($killed writes), and -o OUT no OUT"
