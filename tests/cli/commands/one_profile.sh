# shellcheck shell=bash
# Sourced by the scripts that run the tool on one profile: a work folder
# removed on exit, fail(), and a HOME whose one profiles.ini names the
# profile p. Sets work, root (the list's folder), profile and session (the
# file the browser reads next); span_of and sleep_within time the rounds
# of the scripts that stop runs at random moments.
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/../../support/at_exit.sh"
at_exit 'rm -rf "$work"'
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.config/mozilla/firefox
profile=$root/p
mkdir -p "$profile"
printf '[Profile0]\nName=p\nIsRelative=1\nPath=p\n' >"$root/profiles.ini"
session=$profile/sessionstore.jsonlz4

# span_of COMMAND...: how many milliseconds (at least 1) COMMAND takes here,
# started in the background as the rounds of a script start theirs.
span_of() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null &
  wait $!
  echo $((($(date +%s%N) - start) / 1000000 + 1))
}

# sleep_within SPAN: sleeps for a random part of SPAN milliseconds.
sleep_within() {
  local delay=$((RANDOM % $1))
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
}
