#!/usr/bin/env bash
# The browser's own wipe leaves no copy of a session from before a clean.
# A profile whose browser clears its history on shutdown (user.js:
# privacy.sanitize.sanitizeOnShutdown with history) holds a session with
# an unpinned tab whose title marks it; an in-place clean keeps the
# original as its backup. The browser is then started, headless and
# without a network but its own loopback, and asked to quit as its menu
# quits it (Marionette; a signal would stop it short of its wipe). No
# file left in the profile, packed or not, holds the mark.
#
#   wipe_on_shutdown.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
here=$(dirname "$0")
source "$here/browser_profile.sh"
require_browser
command -v ip >/dev/null || skip "ip is not installed (bash scripts/install-deps.sh browser installs iproute2)"
browser_home

mark=GONE-AT-THE-WIPE
new_profile wiped
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[%s,%s]}],"session":{"state":"stopped"},"global":{}}' \
  "$(tab about:robots Robots true)" "$(tab about:mozilla "$mark" false)" >"$work/session.json"
"$tool" pack "$work/session.json" -o "$folder/sessionstore.jsonlz4"
# As every profile the browser has run in holds it.
mkdir "$folder/sessionstore-backups"

# files_with_mark: the profile's files that hold the mark, mozLz4 ones
# unpacked.
files_with_mark() {
  local file
  find "$folder" -type f -print0 | while IFS= read -r -d '' file; do
    if [ "$(head -c 8 "$file" | tr '\0' '_')" = "mozLz40_" ]; then
      "$tool" unpack "$file" -o - 2>/dev/null | grep -q "$mark" && echo "$file"
    else
      grep -q "$mark" "$file" && echo "$file"
    fi
  done
  return 0
}

"$tool" clean -q --profile wiped --in-place || fail "the clean failed"
[ "$(files_with_mark)" = "$folder/sessionstore-backups/sessionstore.jsonlz4.bak" ] ||
  fail "before the wipe, the mark is in: $(files_with_mark)"

cat >>"$folder/user.js" <<'PREFS'
user_pref("privacy.sanitize.sanitizeOnShutdown", true);
user_pref("privacy.clearOnShutdown.history", true);
user_pref("privacy.clearOnShutdown_v2.browsingHistoryAndDownloads", true);
user_pref("privacy.clearOnShutdown_v2.historyFormDataAndDownloads", true);
user_pref("marionette.port", 2828);
PREFS
timeout 120 unshare --net sh -c '
  ip link set lo up || exit 1
  firefox-esr --headless --marionette --profile "$1" >>"$2" 2>&1 &
  /usr/bin/python3 "$3" 2828 60 || { kill $!; exit 1; }
  wait' sh "$folder" "$work/browser.log" "$here/quit_browser.py" || fail "the browser did not quit when asked"
left=$(files_with_mark)
[ -z "$left" ] || fail "the browser's wipe left the session from before the clean in: $left"
echo "the browser's wipe on shutdown left no copy of the session from before the clean"
