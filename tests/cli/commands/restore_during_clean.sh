#!/usr/bin/env bash
# A restore that starts while a numbered clean in place is between its
# renames (held there with strace: FILE.bak already moved to FILE.bak.1,
# the original not yet at FILE.bak) waits for the clean, as a second clean
# does, then takes it back: FILE holds the original again, FILE.bak the
# cleaned session, FILE.bak.1 the backup before. Of a file and of a
# profile.
#   restore_during_clean.sh TOOL
set -euo pipefail
tool=$1
command -v strace >/dev/null || { echo "SKIPPED: strace is not installed"; exit 77; }
work=$(mktemp -d)
clean=""
source "$(dirname "$0")/../../support/at_exit.sh"
at_exit '[ -z "$clean" ] || kill "$clean" 2>/dev/null; rm -rf "$work"'
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.mozilla/firefox
mkdir -p "$root/p"
printf '[Profile0]\nName=p\nIsRelative=1\nPath=p\n' >"$root/profiles.ini"
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}],"cookies":[]}' |
  "$tool" pack - -o "$work/original"

renames=rename,renameat,renameat2
for how in file profile; do
  file=$root/p/sessionstore.jsonlz4
  if [ "$how" = file ]; then restore=("$file"); else restore=(--profile p); fi
  rm -f "$file".*
  cp "$work/original" "$file"
  echo "the backup before" >"$file.bak"
  # The clean's first rename moves FILE.bak to FILE.bak.1; it is held
  # there for a second, well within the 3 a second clean waits.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -o /dev/null -e trace=$renames -e inject=$renames:delay_exit=1000000:when=1 \
    "$tool" clean -q --in-place --backup=numbered "$file" 2>"$work/clean.err" &
  clean=$!
  for _ in $(seq 500); do [ -e "$file.bak.1" ] && break; sleep 0.01; done
  [ -e "$file.bak.1" ] && [ ! -e "$file.bak" ] || fail "$how: the clean was not held between its renames"
  "$tool" restore -q "${restore[@]}" 2>"$work/restore.err" ||
    fail "$how: the restore during the clean failed: $(cat "$work/restore.err")"
  wait "$clean" || fail "$how: the clean failed: $(cat "$work/clean.err")"
  clean=""
  cmp -s "$file" "$work/original" || fail "$how: FILE does not hold the original after the restore"
  info=$("$tool" info "$file.bak" | sed -n 3p)
  [ "$info" = "1 window, 1 tab, 1 pinned" ] || fail "$how: FILE.bak is not the cleaned session: $info"
  [ "$(cat "$file.bak.1")" = "the backup before" ] || fail "$how: FILE.bak.1 is not the backup before"
done
echo "a restore during a clean waits for it, then takes it back"
