# What the browser tests share, sourced after `set -euo pipefail`: their
# verdicts, the browser's preconditions, a HOME of their own, polling, and
# a new profile whose browser restores its session at every start.

source "$(dirname "${BASH_SOURCE[0]}")/../support/at_exit.sh"

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Skips unless firefox-esr can be run, and run without a network.
require_browser() {
  command -v firefox-esr >/dev/null ||
    skip "firefox-esr is not installed (bash scripts/install-deps.sh browser installs it)"
  unshare --net true 2>/dev/null ||
    skip "unshare --net is refused here, and the browser is never run with a network"
}

# browser_home [NAME]: a work folder `work` with HOME=$work/NAME (home by
# default) in it, removed at exit, when every process in `pids` is killed.
browser_home() {
  work=$(mktemp -d)
  pids=()
  at_exit 'for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done; rm -rf "$work"'
  export HOME=$work/${1:-home}
  mkdir -p "$HOME"
  unset XDG_CONFIG_HOME
  export MOZ_CRASHREPORTER_DISABLE=1
}

# wait_for WHAT SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local what=$1 limit=$(($2 * 10)) i
  shift 2
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what did not happen within $((limit / 10)) seconds"
}

# new_profile NAME: the browser creates profile NAME in $HOME (the name
# holds no space: -CreateProfile takes "NAME [FOLDER]") and `folder` is
# its folder. The browser restores sessions at every start, saves its
# recovery file twice a second and offers no first-run pages.
new_profile() {
  timeout 60 unshare --net firefox-esr --headless -CreateProfile "$1" >>"$work/browser.log" 2>&1
  folder=$(find "$HOME/.config/mozilla/firefox" -maxdepth 1 -type d -name "*.$1")
  [ -d "$folder" ] || fail "no profile folder was created"
  cat >"$folder/user.js" <<'PREFS'
user_pref("browser.startup.page", 3);
user_pref("browser.sessionstore.interval", 500);
user_pref("browser.sessionstore.max_resumed_crashes", 100);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
PREFS
}

# tab URL TITLE PINNED: one tab of a session, as JSON text.
tab() {
  printf '{"entries":[{"url":"%s","title":"%s","triggeringPrincipal_base64":"{\\"3\\":{}}"}],"index":1,"pinned":%s}' "$@"
}
