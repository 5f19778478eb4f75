#!/usr/bin/env bash
# The systemd user unit as the build configures it (or a package installs
# it): systemd-analyze verify accepts an instance of it without a word (a
# misspelt key or value is only warned about), once its ExecStart names
# the tool built here and its manual page can be found; it is started by
# the graphical session, so that it runs at every login; and its command,
# run for an instance as systemd runs it, ends with 0 and one line when
# there is nothing to clean (no session file yet, a browser holding the
# profile), and with 1 only for a clean that fails.
#   systemd_unit_test.sh UNIT TOOL MANUAL      exit status 77 when skipped
set -euo pipefail
unit=$1 tool=$2 manual=$3
command -v systemd-analyze >/dev/null || { echo "SKIPPED: systemd-analyze is not installed (systemd)"; exit 77; }
work=$(mktemp -d)
holder=""
source "$(dirname "$0")/../support/at_exit.sh"
at_exit '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "${work:?}"'
failures=0
fail() { echo "systemd unit: $*" >&2; failures=$((failures + 1)); }

mkdir -m 700 "$work/run"
mkdir -p "$work/units" "$work/man/man1"
cp "$manual" "$work/man/man1/nettoyer.1"
command='clean --profile %I --in-place --unattended'
grep -qx "ExecStart=/[^ ]*/nettoyer $command" "$unit" ||
  { echo "the unit does not clean its instance's profile unattended: $(grep ExecStart "$unit")" >&2; exit 1; }
grep -qx 'WantedBy=graphical-session-pre.target' "$unit" && grep -qx 'Before=graphical-session-pre.target' "$unit" ||
  fail "the unit is not started, and waited for, at the start of each graphical session"
sed "s|^ExecStart=/[^ ]*/nettoyer |ExecStart=$tool |" "$unit" >"$work/units/nettoyer-clean@.service"
for instance in default-esr "$(systemd-escape 'Work Profile')"; do
  if ! verdict=$(MANPATH=$work/man XDG_RUNTIME_DIR=$work/run \
    systemd-analyze verify --user "$work/units/nettoyer-clean@$instance.service" 2>&1) || [ -n "$verdict" ]; then
    fail "systemd-analyze verify on nettoyer-clean@$instance.service: $verdict"
  fi
done

# The unit's command for the profile "Work default-esr", as systemd runs
# it for the instance the profile's name escaped gives (a '-' in an
# instance stands for a '/'): the words of ExecStart, %I within a word
# replaced by the instance unescaped, which stays one word.
export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.mozilla/firefox
profile=$root/abc.work
session=$profile/sessionstore.jsonlz4
name=$(systemd-escape --unescape -- "$(systemd-escape 'Work default-esr')")
read -r -a words <<<"${command//%I/PROFILE}"
words=("${words[@]/#PROFILE/$name}")
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}],"global":{}}' |
  "$tool" pack - -o "$work/original"
printf 'mozLz40\0\x40\0\0\0\xff\xff\xff' >"$work/damaged"

# hold: a browser's lock on the profile, held until the case ends.
hold() {
  python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX); print(flush=True); time.sleep(60)' \
    "$profile/.parentlock" >"$work/held" &
  holder=$!
  for _ in $(seq 100); do [ -s "$work/held" ] && break; sleep 0.1; done
}

# case | the profile's session (none, or a file of $work) | a setup command | status
#   | what the journal gets: the one line's words, or "any" | what the session becomes
while IFS='|' read -r case start setup expected line becomes; do
  rm -rf "${HOME:?}"
  mkdir -p "$profile"
  printf '[Profile0]\nName=Work default-esr\nIsRelative=1\nPath=abc.work\nDefault=1\n' >"$root/profiles.ini"
  [ "$start" = none ] || cp "$work/$start" "$session"
  eval "$setup"
  before=$(cd "$profile" && find . -mindepth 1 -printf '%p %s %T@\n' | sort)
  status=0
  "$tool" "${words[@]}" >"$work/journal" 2>&1 || status=$?
  [ -z "$holder" ] || { kill "$holder"; wait "$holder" 2>/dev/null || true; holder=""; }
  [ "$status" -eq "$expected" ] || fail "$case: status $status, not $expected: $(cat "$work/journal")"
  if [ "$line" != any ]; then
    [ "$(wc -l <"$work/journal")" -eq 1 ] && grep -q -- "$line" "$work/journal" ||
      fail "$case: the journal gets, not one line saying '$line': $(cat "$work/journal")"
  fi
  case $becomes in
    cleaned) "$tool" info "$session" | grep -qx "1 window, 1 tab, 1 pinned" && cmp -s "$session.bak" "$work/original" ||
      fail "$case: the session is not cleaned with its original kept" ;;
    unchanged) [ "$before" = "$(cd "$profile" && find . -mindepth 1 -printf '%p %s %T@\n' | sort)" ] ||
      fail "$case: the profile changed" ;;
  esac
done <<TABLE
a clean|original|:|0|any|cleaned
cleaned already|original|"\$tool" "\${words[@]}" >/dev/null|0|any|unchanged
no session file yet|none|:|0|profile 'Work default-esr' (.*): no session file the browser would read: .*; nothing done|unchanged
a browser holds the profile|original|hold|0|is in use by a browser: held by process|unchanged
a damaged session|damaged|:|1|sessionstore.jsonlz4|unchanged
a link at the session's name|none|ln -s "$work/original" "$session"|1|is a symbolic link|unchanged
TABLE

((failures == 0)) || exit 1
echo "systemd unit: verified, started by each graphical session, nothing to clean is no failure"
