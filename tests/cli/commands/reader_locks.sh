#!/usr/bin/env bash
# No lock that a reader of a file can take stops a clean: flock(2) asks no
# more than the right to open the file for reading, so whoever may read a
# session file or a profiles.ini could hold one there for ever. Checked:
#   - a dry run, recorded with strace, takes no lock at all: no flock, and
#     no fcntl lock (a question, F_GETLK, is no lock);
#   - an in-place clean succeeds while another user (nobody, when run as
#     root) holds a shared flock on the session file, and while dry runs
#     of it loop beside it;
#   - a clean of a profile succeeds while that user holds an exclusive
#     flock on the profiles.ini that lists it;
#   - a restore that must copy the file (strace fails the swap and the
#     link) succeeds while that user holds a shared flock on it.
#   reader_locks.sh TOOL
set -euo pipefail
tool=$1
work=$(mktemp -d)
holder=""
looper=""
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  [ -z "$looper" ] || kill "$looper" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
source "$(dirname "$0")/../../support/at_exit.sh"
at_exit cleanup
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The reader: nobody, when root runs the test, else this user.
as_reader=()
[ "$(id -u)" -ne 0 ] || as_reader=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 755 "$work"

export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.mozilla/firefox
profile=$root/p
mkdir -p "$profile"
chmod -R 755 "$HOME"
printf '[Profile0]\nName=p\nIsRelative=1\nPath=p\n' >"$root/profiles.ini"
# A session of 4 MB that packs to as much (titles of random digits), so
# that each read takes a while.
/usr/bin/python3 -c 'import json, os, sys
tabs = [{"pinned": n == 0, "url": "https://example.org/%d" % n, "title": os.urandom(100).hex()} for n in range(20000)]
json.dump({"version": ["sessionrestore", 1], "windows": [{"tabs": tabs}], "cookies": []}, sys.stdout)' |
  "$tool" pack - -o "$work/original"
chmod 644 "$work/original" "$root/profiles.ini"

# fresh FILE: the original put at FILE by a rename, its backup gone.
fresh() {
  cp "$work/original" "$1.new"
  mv "$1.new" "$1"
  rm -f "$1.bak"
}

# hold MODE FILE: the reader holds a flock (-s shared, -x exclusive) on
# FILE until the test ends or release.
hold() {
  rm -f "$work/held"
  "${as_reader[@]}" bash -c 'exec 3<"$2" && flock "$1" 3 && echo >&4 && exec sleep 600' _ "$1" "$2" \
    4>"$work/held" </dev/null >/dev/null 2>&1 &
  holder=$!
  for _ in $(seq 100); do [ -s "$work/held" ] && return; sleep 0.05; done
  fail "the reader could not lock $2"
}
release() {
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  holder=""
}

# 1. A dry run takes no lock, of a file or of a profile whose .parentlock
# is there to be asked.
session=$work/session.jsonlz4
fresh "$session"
fresh "$profile/sessionstore.jsonlz4"
: >"$profile/.parentlock"
if command -v strace >/dev/null; then
  for target in "$session" "--profile p"; do
    # shellcheck disable=SC2086
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -f -o "$work/dry.trace" -e trace=flock,fcntl,fcntl64 "$tool" clean --dry-run $target >/dev/null
    if grep -E 'flock\(|F_SETLK|F_SETLKW|F_OFD_SETLK' "$work/dry.trace"; then
      fail "a dry run of $target took a lock"
    fi
  done
else
  echo "strace is not installed: the dry run's calls are not recorded"
fi

# 2. An in-place clean while the reader holds a shared flock on the file.
fresh "$session"
hold -s "$session"
"$tool" clean -q --in-place "$session" 2>"$work/err" ||
  echo "2 fails"
cmp -s "$session.bak" "$work/original" || fail "under a reader's flock, the original is not the backup"
release

# 3. In-place cleans while dry runs of the same file loop beside them.
(while :; do "$tool" clean -q --dry-run "$session" >/dev/null 2>&1 || true; done) &
looper=$!
for round in $(seq 30); do
  fresh "$session"
  "$tool" clean -q --in-place "$session" 2>"$work/err" ||
    fail "in-place clean $round beside looping dry runs: $(cat "$work/err")"
done
kill "$looper"
wait "$looper" 2>/dev/null || true
looper=""

# 4. A profile's clean while the reader holds an exclusive flock on the
# profiles.ini that lists it.
rm -f "$profile/.parentlock"
fresh "$profile/sessionstore.jsonlz4"
hold -x "$root/profiles.ini"
"$tool" clean -q --profile p --in-place 2>"$work/err" ||
  fail "a profile's clean under a reader's flock on profiles.ini: $(cat "$work/err")"
cmp -s "$profile/sessionstore.jsonlz4.bak" "$work/original" || fail "the profile's original is not the backup"
release

# 5. A restore's copy of the file while the reader holds a shared flock
# on it, where the names can be neither swapped nor linked.
if command -v strace >/dev/null; then
  fresh "$session"
  "$tool" clean -q --in-place "$session"
  cp "$session" "$work/cleaned"
  hold -s "$session"
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -o /dev/null -e inject=renameat2:error=EINVAL -e inject=link,linkat:error=EPERM \
    "$tool" restore -q "$session" 2>"$work/err" ||
    fail "a restore's copy under a reader's shared flock: $(cat "$work/err")"
  cmp -s "$session" "$work/original" && cmp -s "$session.bak" "$work/cleaned" ||
    fail "the restore under a reader's flock did not swap the states"
  release
fi
echo "no reader's lock stops a clean or a restore, and a dry run takes none"
