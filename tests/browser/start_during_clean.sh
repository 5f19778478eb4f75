#!/usr/bin/env bash
# Debian's firefox-esr started while `clean --profile NAME --in-place` is
# under way, headless and without a network: strace's fault injection
# slows each of the tool's renames by six seconds, and the browser is
# started once the tool holds the profile. The browser finds the profile
# in use and quits before the clean ends; the clean then completes, and
# the session is the cleaned one with the original as FILE.bak: never a
# session the browser wrote meanwhile. Nothing of the hold stays behind.
#
#   start_during_clean.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
source "$(dirname "$0")/browser_profile.sh"
require_browser
command -v strace >/dev/null || skip "strace is not installed (bash scripts/install-deps.sh browser installs it)"
strace -f -o /dev/null true 2>/dev/null || skip "strace may not trace processes here"

browser_home
name=during

running() { kill -0 "$1" 2>/dev/null; }
stopped() { ! running "$1"; }

new_profile "$name"
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[%s,%s,%s]}],"selectedWindow":1,"_closedWindows":[],"global":{}}' \
  "$(tab about:robots Robots true)" "$(tab about:mozilla Mozilla false)" "$(tab about:license Licence false)" >"$work/session.json"
session=$folder/sessionstore.jsonlz4
"$tool" pack "$work/session.json" -o "$session"
cp "$session" "$work/original"
# What the clean will make of it.
cp "$session" "$work/copy"
"$tool" clean --in-place "$work/copy" >/dev/null
cleaned=$work/copy

# LeakSanitizer cannot work in a traced process; the sanitized build's
# other tests look for leaks.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -o /dev/null -e trace=rename,renameat,renameat2 \
  -e inject=rename,renameat,renameat2:delay_enter=6000000 \
  "$tool" clean --profile "$name" --in-place >"$work/clean.out" 2>"$work/clean.err" &
clean=$!
pids+=("$clean")
wait_for "the clean holding the profile" 30 test -L "$folder/lock"
running "$clean" || fail "the clean ended before the browser could be started: $(cat "$work/clean.err")"

unshare --net firefox-esr --headless --profile "$folder" >"$work/browser.log" 2>&1 &
browser=$!
pids+=("$browser")
wait_for "the browser giving up on the held profile" 60 stopped "$browser"
running "$clean" || fail "the clean ended before the browser had given up; the rename was not slowed"
grep -q "already running" "$work/browser.log" ||
  fail "the browser did not find the profile in use: $(cat "$work/browser.log")"

status=0
wait "$clean" || status=$?
[ "$status" -eq 0 ] || fail "the clean ended with status $status: $(cat "$work/clean.err")"
grep -q "replaced it with the cleaned session" "$work/clean.out" || fail "no replacement: $(cat "$work/clean.out")"
cmp -s "$session" "$cleaned" || fail "the session is not the cleaned one"
cmp -s "$session.bak" "$work/original" || fail "FILE.bak is not the original"
left=$(find "$folder" -name '.nettoyer-*' -o -name '*.decompress*' -o -name '*.compress.txt' -o -name lock)
[ -z "$left" ] || fail "left in the profile: $left"
[ ! -e "$folder/sessionstore-backups/recovery.jsonlz4" ] || fail "the browser wrote its recovery file meanwhile"
echo "a browser started during the clean found the profile in use; the session is the cleaned one"
