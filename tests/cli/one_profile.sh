# shellcheck shell=bash
# Sourced by the scripts that run the tool on one profile: a work folder
# removed on exit, fail(), and a HOME whose one profiles.ini names the
# profile p. Sets work, root (the list's folder), profile and session (the
# file the browser reads next).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
