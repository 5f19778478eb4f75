#!/usr/bin/env bash
# The browser is the oracle of what an in-place clean keeps. One session
# (pinned tabs not all at the front and unpinned ones, an open group and a
# saved one, a session cookie, two windows of set sizes and places, one
# with its sidebar open) is started twice, headless and without a network:
#   - as it is, by the browser's own start of pinned tabs only
#     (browser.startup.page 1), in one profile;
#   - cleaned in place by the tool, by a start that restores the previous
#     windows (browser.startup.page 3), in another.
# What each then writes to its recovery file must agree: the windows and
# their pinned tabs in order, each window's place, size, size mode and
# sidebar, the saved groups of the session, the session cookies.
#
#   pinned_only_start.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
source "$(dirname "$0")/browser_profile.sh"
require_browser
browser_home

# tab URL TITLE PINNED [MORE]: one tab, with more members.
tab_with() {
  printf '{"entries":[{"url":"%s","title":"%s","triggeringPrincipal_base64":"{\\"3\\":{}}"}],"index":1,"pinned":%s%s}' "$@"
}
now=$(($(date +%s) * 1000))
cat >"$work/session.json" <<JSON
{"version":["sessionrestore",1],
 "windows":[
  {"tabs":[$(tab_with about:robots R true ""),$(tab_with about:mozilla M false ""),$(tab_with about:license L true ""),
           $(tab_with about:credits C false ',"groupId":"open"'),$(tab_with about:logo Lo true "")],
   "selected":3,"width":900,"height":700,"screenX":40,"screenY":30,"sizemode":"normal",
   "sidebar":{"command":"viewBookmarksSidebar","panelOpen":true,"launcherWidth":0,"launcherExpanded":false,"launcherVisible":false},
   "groups":[{"id":"open","name":"Open","color":"blue","collapsed":false}],"_closedTabs":[],"closedGroups":[]},
  {"tabs":[$(tab_with about:buildconfig B false ""),$(tab_with about:rights Ri true "")],
   "selected":1,"width":800,"height":600,"screenX":300,"screenY":200,"sizemode":"normal","_closedTabs":[],"closedGroups":[]}],
 "selectedWindow":1,"_closedWindows":[],
 "session":{"lastUpdate":$now,"startTime":$((now - 1000)),"recentCrashes":0,"state":"stopped"},
 "global":{},
 "cookies":[{"host":"example.com","value":"v1","path":"/","name":"sid","secure":true,"httponly":true,"sameSite":1,"schemeMap":2,"originAttributes":{}}],
 "savedGroups":[{"id":"trip","name":"Trip","color":"red","collapsed":false,"closedAt":$now,
                 "tabs":[{"state":$(tab_with about:about A false ""),"title":"A"}]}]}
JSON

# restored NAME: starts the browser on profile NAME, waits until its
# recovery file holds the four pinned tabs, and stops it; the file's text
# is $work/NAME.json.
restored() {
  local recovery=$folder/sessionstore-backups/recovery.jsonlz4
  unshare --net firefox-esr --headless --profile "$folder" >>"$work/browser.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  holds_pinned() {
    [ -f "$recovery" ] && "$tool" unpack "$recovery" -o - 2>/dev/null |
      /usr/bin/python3 -c 'import json, sys
d = json.load(sys.stdin)
sys.exit(sum(bool(t.get("pinned")) for w in d["windows"] for t in w["tabs"]) != 4)'
  }
  wait_for "the browser restoring profile $1" 60 holds_pinned
  kill "$pid"
  wait "$pid" || true
  "$tool" unpack "$recovery" -o "$work/$1.json"
}

new_profile oracle
echo 'user_pref("browser.startup.page", 1);' >>"$folder/user.js"
echo 'user_pref("browser.startup.homepage", "about:blank");' >>"$folder/user.js"
"$tool" pack "$work/session.json" -o "$folder/sessionstore.jsonlz4"
restored oracle

new_profile cleaned
"$tool" pack "$work/session.json" -o "$folder/sessionstore.jsonlz4"
"$tool" clean -q --profile cleaned --in-place || fail "the clean failed"
restored cleaned

/usr/bin/python3 - "$work/session.json" "$work/oracle.json" "$work/cleaned.json" <<'PY' || fail "the two starts disagree"
import json, sys

original, oracle, cleaned = (json.load(open(path)) for path in sys.argv[1:])
saved_ids = {group["id"] for group in original["savedGroups"]}

def url(tab):
    return tab["entries"][tab["index"] - 1]["url"]

def kept(session):
    windows = [{
        "pinned": [url(t) for t in w["tabs"] if t.get("pinned")],
        "place": [w.get(k) for k in ("width", "height", "screenX", "screenY", "sizemode")],
        "sidebar": {k: w.get("sidebar", {}).get(k) for k in ("command", "panelOpen")},
    } for w in session["windows"]]
    groups = sorted((g["id"], g["name"], [url(t["state"]) for t in g["tabs"]])
                    for g in session.get("savedGroups", []) if g["id"] in saved_ids)
    cookies = sorted((c["host"], c["name"], c["value"], c["path"]) for c in session.get("cookies", []))
    return {"windows": windows, "saved groups": groups, "cookies": cookies}

expected, found = kept(oracle), kept(cleaned)
for what in expected:
    if expected[what] != found[what]:
        print(f"{what}: the browser's own start keeps {expected[what]}, after the clean {found[what]}")
        sys.exit(1)
if not expected["cookies"] or not expected["saved groups"] or len(expected["windows"]) != 2:
    print(f"the browser's own start kept less than the session offers: {expected}")
    sys.exit(1)
PY
echo "the browser's own start of pinned tabs and its start on the cleaned session agree"
