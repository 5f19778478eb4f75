#!/usr/bin/env bash
# The restore page the browser shows after crashes, made by the real
# browser (headless, without a network): a session whose last run did not
# end ("state" running) with more recent crashes than the browser resumes
# by itself. The browser puts the whole session into the page's form data
# and is then killed, as a crash would stop it. An in-place clean of what
# it left keeps the page, cleans the session inside to its pinned tabs,
# and keeps the crash counts, outside and inside, as they were.
#
#   crash_page.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
source "$(dirname "$0")/browser_profile.sh"
require_browser
browser_home

new_profile crashed
echo 'user_pref("browser.startup.page", 1);' >>"$folder/user.js"
echo 'user_pref("browser.sessionstore.max_resumed_crashes", 1);' >>"$folder/user.js"
now=$(($(date +%s) * 1000))
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[%s,%s,%s,%s],"selected":2,"width":900,"height":700}],"session":{"lastUpdate":%s,"startTime":%s,"recentCrashes":3,"state":"running"},"global":{}}' \
  "$(tab about:mozilla Mozilla false)" "$(tab about:robots Robots true)" "$(tab about:license Licence false)" \
  "$(tab about:logo Logo true)" "$now" "$((now - 1000))" >"$work/session.json"
"$tool" pack "$work/session.json" -o "$folder/sessionstore.jsonlz4"

recovery=$folder/sessionstore-backups/recovery.jsonlz4
shows_the_page() {
  [ -f "$recovery" ] && "$tool" unpack "$recovery" -o - 2>/dev/null | grep -q '"about:sessionrestore"'
}
unshare --net firefox-esr --headless --profile "$folder" >>"$work/browser.log" 2>&1 &
browser=$!
pids+=("$browser")
wait_for "the browser showing its restore page" 60 shows_the_page
kill -9 "$browser"
{ wait "$browser"; } 2>/dev/null || true
rm -f "$folder/lock"
"$tool" unpack "$recovery" -o "$work/before.json"

"$tool" clean --profile crashed --in-place >"$work/out" 2>"$work/err" || fail "the clean failed: $(cat "$work/err")"
grep -q "^$recovery: " "$work/out" || fail "the clean did not take the recovery file: $(cat "$work/out")"
"$tool" unpack "$recovery" -o "$work/after.json"

/usr/bin/python3 - "$work/before.json" "$work/after.json" <<'PY' || fail "the restore page was not cleaned inside"
import json, sys

before, after = (json.load(open(path)) for path in sys.argv[1:])

def inside(session):
    tabs = session["windows"][0]["tabs"]
    assert len(tabs) == 1 and tabs[0]["formdata"]["url"] == "about:sessionrestore", tabs
    return tabs[0]["formdata"]["id"]["sessionData"]

def urls(session):
    return [[(t["entries"][t["index"] - 1]["url"], t.get("pinned", False)) for t in w["tabs"]] for w in session["windows"]]

outer = [before["session"]["recentCrashes"], after["session"]["recentCrashes"]]
inner = [inside(before)["session"]["recentCrashes"], inside(after)["session"]["recentCrashes"]]
if outer[0] != outer[1] or inner[0] != inner[1]:
    sys.exit(f"the crash counts changed: outside {outer}, inside {inner}")
if urls(inside(after)) != [[("about:robots", True), ("about:logo", True)]]:
    sys.exit(f"the session inside holds {urls(inside(after))}")
if inside(after)["windows"][0].get("width") != 900:
    sys.exit(f"the window inside lost its place: {inside(after)['windows'][0]}")
PY
echo "the browser's restore page stays, the session inside it cleaned to its pinned tabs"
