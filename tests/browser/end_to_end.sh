#!/usr/bin/env bash
# The tool against Debian's firefox-esr, headless and without a network, in
# a temporary HOME:
#   1. a new profile gets a session of two windows with pinned and unpinned
#      tabs; the browser starts on it and takes the profile's lock;
#   2. `clean --profile NAME --in-place` refuses, naming the browser's
#      process id, and writes nothing into the profile;
#   3. the browser is stopped by its process id; the clean then replaces
#      the file the browser reads next, keeping FILE.bak;
#   4. the browser starts again on the cleaned profile, writes its recovery
#      file and is stopped; that session holds exactly the pinned tabs (and
#      the start tab the browser adds to a window it restores);
#   5. a lock link left by a process that is gone does not block.
#
#   end_to_end.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
source "$(dirname "$0")/browser_profile.sh"
require_browser

browser_home "$(printf '%b' 'home d\u00e9j\u00e0')"
name=$(printf "e2e-s\u00e9ance")

start_browser() {
  unshare --net firefox-esr --headless --profile "$folder" >>"$work/browser.log" 2>&1 &
  browser_pid=$!
  pids+=("$browser_pid")
  wait_for "the browser taking the profile's lock" 60 test -L "$folder/lock"
}
# A lock link the stopped browser might leave would be stale, which the
# clean passes (step 5), so it is not asked about here.
stop_browser() {
  kill "$browser_pid"
  wait "$browser_pid" || true
}
# Files the tool writes: backups, the run's siblings, temporaries.
tool_files() { find "$folder" -name '*.bak' -o -name '*.decompress*' -o -name '*.compress.txt' -o -name '*.nettoyer-*'; }

# 1. A profile with a session of two windows, pinned and unpinned tabs.
new_profile "$name"
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[%s,%s,%s],"selected":1},{"tabs":[%s,%s],"selected":1}],"selectedWindow":1,"_closedWindows":[],"global":{}}' \
  "$(tab about:robots Robots true)" "$(tab about:mozilla Mozilla false)" "$(tab about:license Licence false)" \
  "$(tab about:logo Logo true)" "$(tab about:buildconfig Build false)" >"$work/session.json"
"$tool" pack "$work/session.json" -o "$folder/sessionstore.jsonlz4"
start_browser

# 2. Refused while the browser runs, naming its process id.
status=0
"$tool" clean --profile "$name" --in-place >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "the clean of a running browser's profile ended with status $status"
grep -q "is in use by a browser: held by process $browser_pid " "$work/err" ||
  fail "the refusal does not name process $browser_pid: $(cat "$work/err")"
[ -z "$(tool_files)" ] || fail "the refused clean wrote into the profile: $(tool_files)"

# 3. Once the browser has saved its recovery file, it is stopped by its
# process id, and the profile cleaned in place.
recovery="$folder/sessionstore-backups/recovery.jsonlz4"
wait_for "the browser writing its recovery file" 60 test -f "$recovery"
stop_browser
"$tool" clean --profile "$name" --in-place >"$work/out" 2>"$work/err" ||
  fail "the clean failed: $(cat "$work/err")"
session=$(sed -n 's/^\(.*\): [0-9,]* windows\{0,1\}, .* before.*$/\1/p' "$work/out")
[ -f "$session" ] && [ -f "$session.bak" ] || fail "no cleaned session with its .bak: $(cat "$work/out")"
cmp -s "$session" "$session.bak" && fail "the session file was not replaced"
"$tool" info "$session" | grep -qx "2 windows, 2 tabs, 2 pinned" || fail "the cleaned file: $("$tool" info "$session")"

# 4. The browser restores the cleaned session and saves it again.
cp "$session" "$work/cleaned"
start_browser
rewritten() { [ -f "$recovery" ] && ! cmp -s "$recovery" "$work/cleaned"; }
wait_for "the browser writing its recovery file" 60 rewritten
stop_browser
"$tool" info --profile "$name" >"$work/info" || fail "info failed"
# Each tab is a title line "  N. [pinned] Title" and its address below.
tabs=$(awk '/^  [0-9]+\. / { pinned = ($2 == "[pinned]"); getline; print (pinned ? "pinned " : "other ") $1 }' "$work/info")
pinned=$(grep '^pinned ' <<<"$tabs" | sort | tr '\n' ' ')
[ "$pinned" = "pinned about:logo pinned about:robots " ] || fail "restored pinned tabs: $pinned; $(cat "$work/info")"
# The browser may add its start tab to a window of pinned tabs only.
others=$(grep '^other ' <<<"$tabs" | grep -Ev '^other about:(home|newtab|blank)$' || true)
[ -z "$others" ] || fail "unpinned tabs came back: $others"

# 5. A lock link left by a process that is gone does not block. It is
# what a browser's normal quit leaves, so it is said under -v only.
gone=$(sh -c 'echo $$')
ln -sfn "127.0.0.1:+$gone" "$folder/lock"
"$tool" clean --profile "$name" >"$work/out" 2>"$work/err" ||
  fail "a stale lock blocked the clean: $(cat "$work/err")"
! grep -q "which no longer runs" "$work/out" || fail "the stale lock was reported without -v"
"$tool" clean -v --profile "$name" --all-session-files >"$work/out" 2>"$work/err" ||
  fail "a stale lock blocked the clean: $(cat "$work/err")"
grep -q "was left by process $gone, which no longer runs" "$work/out" || fail "the stale lock was not reported under -v"
echo "the browser end-to-end test passed"
