#!/usr/bin/env bash
# `nettoyer start` with Debian's firefox-esr, headless and without a
# network, in a temporary HOME: a profile named default-esr holds a
# session of two windows with pinned and unpinned tabs; `nettoyer start
# --profile default-esr -- --headless` cleans it and becomes the browser
# (the tool's process is the browser's), which restores it and writes its
# recovery file. That session, read once the browser is stopped, holds
# exactly the pinned tabs (and the start tab the browser adds to a window
# it restores); the session before the start is the .bak.
#
#   start_browser.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
source "$(dirname "$0")/browser_profile.sh"
require_browser

browser_home

new_profile default-esr
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[%s,%s,%s],"selected":1},{"tabs":[%s,%s],"selected":1}],"selectedWindow":1,"_closedWindows":[],"global":{}}' \
  "$(tab about:robots Robots true)" "$(tab about:mozilla Mozilla false)" "$(tab about:license Licence false)" \
  "$(tab about:logo Logo true)" "$(tab about:buildconfig Build false)" >"$work/session.json"
session=$folder/sessionstore.jsonlz4
"$tool" pack "$work/session.json" -o "$session"
cp "$session" "$work/original"

# unshare and the tool each become the next program: $! is the browser.
unshare --net "$tool" start --profile default-esr -- --headless >"$work/start.out" 2>"$work/start.err" &
browser_pid=$!
pids+=("$browser_pid")
recovery=$folder/sessionstore-backups/recovery.jsonlz4
wait_for "the browser writing its recovery file" 60 test -f "$recovery"
[ "$(ps -o comm= -p "$browser_pid")" != nettoyer ] || fail "the tool did not become the browser"
kill "$browser_pid"
wait "$browser_pid" || true

# Standard error is the browser's too once the tool has become it.
! grep "^nettoyer: " "$work/start.err" || fail "the start said on standard error: $(cat "$work/start.err")"
grep -q "replaced it with the cleaned session" "$work/start.out" || fail "no clean: $(cat "$work/start.out")"
cmp -s "$session.bak" "$work/original" || fail "the session before the start is not $session.bak"
"$tool" info --profile default-esr >"$work/info" || fail "info failed"
# Each tab is a title line "  N. [pinned] Title" and its address below.
tabs=$(awk '/^  [0-9]+\. / { pinned = ($2 == "[pinned]"); getline; print (pinned ? "pinned " : "other ") $1 }' "$work/info")
pinned=$(grep '^pinned ' <<<"$tabs" | sort | tr '\n' ' ')
[ "$pinned" = "pinned about:logo pinned about:robots " ] || fail "restored pinned tabs: $pinned; $(cat "$work/info")"
others=$(grep '^other ' <<<"$tabs" | grep -Ev '^other about:(home|newtab|blank)$' || true)
[ -z "$others" ] || fail "unpinned tabs came back: $others"
echo "the browser started through nettoyer restored only the pinned tabs"
