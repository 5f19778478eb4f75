#!/usr/bin/env bash
# `nettoyer start` with Debian's firefox-esr, headless and without a
# network, as a new account meets it and as a week of starts goes:
#   - in a HOME with no profiles.ini, `start --program firefox-esr` (a
#     bare name, found in PATH) cleans nothing and starts the browser,
#     which makes its profile and its list;
#   - ten starts in a row, each browser stopped once it saved its
#     session, leave exactly the five newest backups, each the session as
#     the browser left it that time, as `restore --list` shows them, and
#     `restore --from N` brings back the one it names.
#
#   week_of_starts.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
source "$(dirname "$0")/browser_profile.sh"
require_browser

browser_home

# start_until WHAT CHECK... -- ARGUMENTS...: one start through the tool
# (which becomes the browser: unshare and the tool exec), stopped once
# the command CHECK succeeds. It is killed (-9), as a crash or a logout
# ends it, so that it never writes the sessionstore.jsonlz4 of a quit:
# a browser told to quit may or may not have written it by the time it
# ends, and the next start would read one file or the other.
start_until() {
  local what=$1 check=() pid
  shift
  while [ "$1" != -- ]; do check+=("$1"); shift; done
  shift
  unshare --net "$tool" start "$@" >>"$work/start.out" 2>>"$work/start.err" &
  pid=$!
  pids+=("$pid")
  wait_for "$what" 60 "${check[@]}"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true  # bash's word of the kill, not the test's
}

# A profile of the browser's making, with its list beside it.
made_profile() {
  local list
  for list in "$HOME/.config/mozilla/firefox/profiles.ini" "$HOME/.mozilla/firefox/profiles.ini"; do
    [ -f "$list" ] && [ -n "$(find "${list%/*}" -mindepth 2 -maxdepth 2 -name prefs.js)" ] && return 0
  done
  return 1
}

# 1. The first start of a new account.
start_until "the browser making its profile" made_profile -- -v --program firefox-esr -- --headless
grep -q "nothing to clean, the browser finds or makes its profile: no profiles.ini found" "$work/start.out" ||
  fail "the first start does not say why nothing was cleaned: $(cat "$work/start.out")"
! grep -q "^nettoyer: " "$work/start.err" || fail "the first start said: $(cat "$work/start.err")"

# 2. A week of starts, in a profile of the browser's own making whose
# browser restores its session at every start and saves it twice a
# second.
new_profile week
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[%s,%s],"selected":1}],"selectedWindow":1,"_closedWindows":[],"global":{}}' \
  "$(tab about:robots Robots true)" "$(tab about:mozilla Mozilla false)" >"$work/session.json"
session=$folder/sessionstore.jsonlz4
"$tool" pack "$work/session.json" -o "$session"
recovery=$folder/sessionstore-backups/recovery.jsonlz4

# When the browser last saved the session FILE holds: the lastUpdate it
# writes at each save (0 for none), which a clean never makes newer.
last_update() {
  "$tool" unpack "$1" 2>/dev/null | /usr/bin/python3 -c '
import json, sys
print(int(json.load(sys.stdin).get("session", {}).get("lastUpdate", 0)))' 2>/dev/null || echo 0
}

# This start's clean is done and the browser has saved its session since.
saved_since_clean() {
  [ "$(grep -c "replaced it with the cleaned session" "$work/start.out")" -eq "$round" ] && [ -f "$recovery" ] &&
    [ "$(last_update "$recovery")" -gt "$left_saved" ]
}

: >"$work/start.out"
for round in $(seq 10); do
  # What this start cleans is what the last browser left: the first time
  # the session made above, then the recovery file of the browser
  # killed.
  next=$("$tool" profiles --json | /usr/bin/python3 -c '
import json, sys
for p in json.load(sys.stdin)["profiles"]:
    if p["name"] == "week": print(p["next_start"]["file"])')
  [ "$round" -eq 1 ] && expected=$session || expected=$recovery
  [ "$next" = "$expected" ] || fail "round $round: the browser reads $next next, not $expected"
  cp "$next" "$work/left.$round"
  left_saved=$(last_update "$work/left.$round")
  start_until "the browser saving its session" saved_since_clean -- --profile week -- --headless
done
! grep -q "^nettoyer: " "$work/start.err" || fail "a start said: $(cat "$work/start.err")"

# The five newest: FILE.bak holds what the tenth start cleaned, the
# numbered ones those of the four before it, newest first. (The first
# start's backup, of sessionstore.jsonlz4, is FILE.bak of that file.)
"$tool" restore --list --profile week >"$work/list"
[ "$(grep -c "^  " "$work/list")" -eq 5 ] || fail "not five backups: $(cat "$work/list")"
round=10
while read -r number path _; do
  cmp -s "$path" "$work/left.$round" || fail "backup $number is not the session the browser left before start $round"
  round=$((round - 1))
done < <(grep "^  " "$work/list")
[ "$(find "$folder" -name 'recovery.jsonlz4.bak*' | wc -l)" -eq 5 ] ||
  fail "not five backups in the profile: $(find "$folder" -name '*.jsonlz4.bak*')"

# restore --from N brings back the one `restore --list` numbers N.
read -r number path _ < <(grep "^  " "$work/list" | sed -n 3p)
cp "$path" "$work/chosen"
"$tool" restore --profile week --from "$number" >/dev/null
cmp -s "$recovery" "$work/chosen" || fail "restore --from $number did not bring back $path"
echo "the first start made its profile; ten starts kept the five newest sessions the browser left"
