#!/usr/bin/env bash
# `nettoyer start` with a stand-in for the browser: a script that records
# the words it was started with, the session file as it finds it and
# whether the profile is still held, so that what the browser would read is
# seen. Each case starts from the same profile:
#   - a free profile is cleaned and the browser started on it, with the
#     browser's arguments after its --profile DIR, the profile let go;
#   - the program of the profile's installation is found on PATH, a
#     Flatpak's through its launcher;
#   - a profile a browser holds is not cleaned, and the browser is started;
#   - a damaged session is left as it was, said in one line, and the
#     browser is started;
#   - no program found, a --program that is not there or cannot run, two
#     installations' defaults: one line, status 1 (2 for the defaults),
#     nothing touched;
#   - a profile path that begins with "-" reaches the browser absolute;
#   - a browser is started with nothing cleaned where there is nothing
#     to clean: no profiles.ini (a new account), no such profile, no
#     session file; a bare --program is found in PATH, or without PATH
#     in the system's; ProgramFiles on Linux picks nothing; --browser
#     firefox-esr starts Debian's program;
#   - a Zen profile is not cleaned, said in one line, and started;
#   - a browser that leaves the session as the last backup holds it gets
#     no second backup of it.
#   start_command.sh TOOL
set -euo pipefail
tool=$1
work=$(mktemp -d)
holder=""
source "$(dirname "$0")/../../support/at_exit.sh"
at_exit '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"'
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.mozilla/firefox
profile=$root/abc.default-esr
session=$profile/sessionstore.jsonlz4
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2},{"n":3}]}],"global":{}}' |
  "$tool" pack - -o "$work/original"

# The stand-in: its words one a line, the session it found, and the names
# of the profile's lock files it found.
mkdir "$work/bin"
cat >"$work/bin/stand-in" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$work/words"
cp "$session" "$work/seen"
ls -A "$profile" >"$work/listing"
exit 7
EOF
chmod +x "$work/bin/stand-in"
ln -s stand-in "$work/bin/firefox-esr"
ln -s stand-in "$work/bin/flatpak"

# fresh: the profile, listed by Firefox's own list, its session the
# original; nothing recorded.
fresh() {
  rm -rf "${work:?}/home" "$work/words" "$work/seen" "$work/listing"
  mkdir -p "$profile"
  printf '[Profile0]\nName=default-esr\nIsRelative=1\nPath=abc.default-esr\nDefault=1\n' >"$root/profiles.ini"
  cp "$work/original" "$session"
}

# run ARGUMENTS...: the tool's start, its status in `status`.
run() {
  status=0
  PATH=$work/bin:/usr/bin:/bin "$tool" start "$@" >"$work/out" 2>"$work/err" || status=$?
}

# The words the stand-in got.
words() { paste -sd' ' "$work/words"; }

# 1. A free profile: cleaned, let go, then started with its arguments.
fresh
run --program "$work/bin/stand-in" -- --headless "an argument"
[ "$status" -eq 7 ] || fail "the start ended with $status, not the browser's 7: $(cat "$work/err")"
[ "$(words)" = "--profile $profile --headless an argument" ] || fail "the browser got: $(words)"
"$tool" info "$work/seen" | grep -qx "1 window, 1 tab, 1 pinned" || fail "the browser read: $("$tool" info "$work/seen")"
cmp -s "$session.bak" "$work/original" || fail "the original is not kept as the .bak"
if grep -qxE 'lock|\.parentlock|\.nettoyer-lock' "$work/listing"; then
  fail "the profile was still held as the browser started: $(cat "$work/listing")"
fi
[ ! -s "$work/err" ] || fail "a clean start said on standard error: $(cat "$work/err")"

# 2. The program of each installation, without --program: Firefox's own
# on PATH (Debian's firefox-esr), a Flatpak's launcher with its id.
while IFS='|' read -r place expected; do
  fresh
  if [ "$place" != "${root#"$HOME/"}" ]; then
    mkdir -p "$HOME/$place"
    mv "$root/profiles.ini" "$profile" "$HOME/$place/"
    rmdir "$root"
  fi
  folder=$HOME/$place/abc.default-esr
  run -- --new-tab
  [ "$status" -eq 7 ] || fail "$place: the start ended with $status: $(cat "$work/err")"
  [ "$(words)" = "${expected}--profile $folder --new-tab" ] || fail "$place: the browser got: $(words)"
done <<TABLE
${root#"$HOME/"}|
.var/app/org.mozilla.firefox/.mozilla/firefox|run org.mozilla.firefox 
TABLE

# 3. A profile a browser holds: no clean, the browser started all the same,
# and -v says why.
fresh
python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX); print(flush=True); time.sleep(60)' \
  "$profile/.parentlock" >"$work/held" &
holder=$!
for _ in $(seq 50); do [ -s "$work/held" ] && break; sleep 0.1; done
run -v --program "$work/bin/stand-in"
kill "$holder"
holder=""
[ "$status" -eq 7 ] || fail "held: the start ended with $status: $(cat "$work/err")"
cmp -s "$work/seen" "$work/original" || fail "held: the session was cleaned under the browser"
[ ! -e "$session.bak" ] || fail "held: a backup was written"
grep -q "is in use by a browser: held by process $! .*starting it without a clean" "$work/out" ||
  fail "held: -v does not say so: $(cat "$work/out" "$work/err")"

# 4. A damaged session: left as it was, one line, the browser started.
fresh
printf 'mozLz40\0\x40\0\0\0\xff\xff\xff' >"$session"
cp "$session" "$work/damaged"
run --program "$work/bin/stand-in"
[ "$status" -eq 7 ] || fail "damaged: the start ended with $status: $(cat "$work/err")"
cmp -s "$work/seen" "$work/damaged" || fail "damaged: the browser did not find the session as it was"
[ "$(ls -A "$profile")" = "$(printf 'sessionstore.jsonlz4')" ] || fail "damaged: the profile holds $(ls -A "$profile")"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "sessionstore.jsonlz4" "$work/err" ||
  fail "damaged: standard error is not one line naming the file: $(cat "$work/err")"

# 5. What is refused before anything is touched: a first line naming the
# cause, then the items of its list if it has one, one a line, indented
# (the lines joined by ", " match ITEMS), the profile as it was, no
# browser started.
while IFS='|' read -r expected_status cause items setup arguments; do
  fresh
  eval "$setup"
  before=$(cd "$HOME" && find . -printf '%p %s %T@\n' | sort)
  status=0
  # shellcheck disable=SC2086
  PATH=$work/empty "$tool" start $arguments >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq "$expected_status" ] || fail "$cause: status $status: $(cat "$work/err")"
  head -n 1 "$work/err" | grep -q -- "$cause" || fail "$cause: the first line does not name it: $(cat "$work/err")"
  # A misuse (status 2) ends with the line that points to the help.
  listed=$(sed -n '2,$p' "$work/err")
  if [ "$expected_status" -eq 2 ]; then
    [ "$(tail -n 1 "$work/err")" = "Try 'nettoyer start --help'." ] || fail "$cause: no pointer to the help: $(cat "$work/err")"
    listed=$(sed '1d;$d' "$work/err")
  fi
  [ -z "$listed" ] || ! grep -qv '^  [^ ]' <<<"$listed" || fail "$cause: a line after the first is no item of its list: $(cat "$work/err")"
  joined=$(sed 's/^  //' <<<"$listed" | paste -sd, - | sed 's/,/, /g')
  grep -qx -- "$items" <<<"$joined" || fail "$cause: the list is '$joined', not '$items'"
  [ ! -e "$work/words" ] || fail "$cause: a program was started"
  [ "$before" = "$(cd "$HOME" && find . -printf '%p %s %T@\n' | sort)" ] || fail "$cause: the home changed"
done <<TABLE
1|no program of Firefox found; give --program NAME.PATH; nothing done; looked for:$|firefox on PATH, firefox-esr on PATH|:|
1|not-a-program: not executable||touch "$work/not-a-program"|--program $work/not-a-program
1|$work/missing: not found; nothing done||:|--program $work/missing
1|stand-in: not found in the search path $work/empty; nothing done||:|--program stand-in
1|empty/plain: not executable||mkdir -p "$work/empty"; touch "$work/empty/plain"|--program plain
2|start: 2 installations have a default profile; give --profile NAME.DIR or --browser NAME:$|Firefox: 'default-esr' in .*, LibreWolf: 'wolf' in .*|mkdir -p "$HOME/.librewolf/w"; printf '[Profile0]\nName=wolf\nIsRelative=1\nPath=w\nDefault=1\n' >"$HOME/.librewolf/profiles.ini"|
TABLE
# 6. A profile whose path begins with '-' (Path=--remote-debugging-port=9222,
# relative, in the list), chosen from a relative HOME or named as a
# relative folder: the browser gets its absolute path, never an option.
while IFS='|' read -r place how; do
  fresh
  mv "$profile" "$root/--remote-debugging-port=9222"
  printf '[Profile0]\nName=default-esr\nIsRelative=1\nPath=--remote-debugging-port=9222\nDefault=1\n' >"$root/profiles.ini"
  status=0
  # shellcheck disable=SC2086
  (cd "$place" && HOME=${HOME#"$place/"} PATH=$work/bin:/usr/bin:/bin "$tool" start $how --program "$work/bin/stand-in") \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 7 ] || fail "a path like an option, $how: the start ended with $status: $(cat "$work/err")"
  [ "$(words)" = "--profile $root/--remote-debugging-port=9222" ] ||
    fail "a path like an option, $how: the browser got: $(words)"
done <<TABLE
$work|
$root|--profile=--remote-debugging-port=9222
TABLE

# 7. Nothing to clean, or a program found another way (with no session
# to clean, so that the home stays as it was): the browser is started
# all the same, with the words that name its profile. The
# recorder notes only its words; `firefox` on PATH would be the wrong
# program where Debian's is asked for, and so would a Windows program
# that a ProgramFiles set on Linux leads to.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/words"\n' "$work" >"$work/bin/recorder"
printf '#!/bin/sh\necho wrong >"%s/wrong"\n' "$work" >"$work/bin/wrong"
chmod +x "$work/bin/recorder" "$work/bin/wrong"
mkdir "$work/pf"
cp "$work/bin/wrong" "$work/pf/Mozilla Firefox\\firefox.exe"
while IFS='|' read -r what setup arguments expected said; do
  fresh
  rm -f "$work/wrong" "$work/bin/firefox" "$work/bin/firefox-esr"
  ln -s recorder "$work/bin/firefox-esr"
  eval "$setup"
  before=$(cd "$HOME" && find . -printf '%p %s %T@\n' | sort)
  eval "run -v $arguments"
  [ "$status" -eq 0 ] || fail "$what: status $status: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$what: standard error: $(cat "$work/err")"
  [ ! -e "$work/wrong" ] || fail "$what: the wrong program was started"
  [ "$(words)" = "$(eval "echo \"$expected\"")" ] || fail "$what: the browser got '$(words)'"
  said=$(eval "echo \"$said\"")
  grep -q -- "$said" "$work/out" || fail "$what: -v does not say '$said': $(cat "$work/out")"
  [ "$before" = "$(cd "$HOME" && find . -printf '%p %s %T@\n' | sort)" ] || fail "$what: the home changed"
done <<'TABLE'
no profiles.ini, a bare --program|rm -rf "${work:?}/home" && mkdir "$HOME"|--program recorder||nothing to clean, the browser finds or makes its profile: no profiles.ini found
no such profile|:|--profile nosuch|-P nosuch|no profile or folder named 'nosuch'
no such folder|:|--profile "$work/new/folder"|--profile $work/new/folder|nothing to clean
no session file yet|rm "$session"|--program recorder|--profile $profile|holds no session file yet: nothing to clean
ProgramFiles on Linux|rm "$session"; export ProgramFiles="$work/pf"; ln -s recorder "$work/bin/firefox"|-- --new|--profile $profile --new|Starting $work/bin/firefox$
Debian's firefox-esr|rm "$session"; ln -s wrong "$work/bin/firefox"|--browser firefox-esr|--profile $profile|Starting $work/bin/firefox-esr
TABLE
unset ProgramFiles

# Without PATH the system's default search path is looked in (true lies
# there), and the folder of our PATH is not.
env -i "$tool" start --program true >"$work/out" 2>"$work/err" || fail "env -i: $(cat "$work/err")"
status=0
env -i "$tool" start --program recorder >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -qx "nettoyer: recorder: not found in the search path $(getconf PATH); nothing done" "$work/err" ||
  fail "env -i: a program off the default search path: $status $(cat "$work/err")"

# The one name no browser takes is the empty one.
rm -f "$work/words"
run --profile '' --program recorder
[ "$status" -eq 2 ] && grep -q "^nettoyer: start: --profile takes a profile's name or folder, not an empty word$" "$work/err" ||
  fail "an empty --profile: $status $(cat "$work/err")"
[ ! -e "$work/words" ] || fail "an empty --profile: a program was started"

# 8. Zen's profile: its pinned tabs are in zen-sessions.jsonlz4, which a
# clean of the session alone would lose; one line, nothing changed, and
# the browser started.
fresh
touch "$profile/zen-sessions.jsonlz4"
before=$(cd "$HOME" && find . -printf '%p %s %T@\n' | sort)
run --program "$work/bin/stand-in"
[ "$status" -eq 7 ] || fail "zen: the start ended with $status: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "zen-sessions.jsonlz4 beside it holds Zen's pinned tabs" "$work/err" ||
  fail "zen: standard error is not one line saying why: $(cat "$work/err")"
[ "$before" = "$(cd "$HOME" && find . -printf '%p %s %T@\n' | sort)" ] || fail "zen: the profile changed"
# A clean of the session named by its path is refused alike, plain or in
# place, and so is one of the recovery file below it.
mkdir "$profile/sessionstore-backups"
cp "$session" "$profile/sessionstore-backups/recovery.jsonlz4"
before=$(cd "$HOME" && find . -printf '%p %s %T@\n' | sort)
for file in "$session" "$profile/sessionstore-backups/recovery.jsonlz4"; do
  for how in "" --in-place; do
    status=0
    "$tool" clean $how "$file" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "zen-sessions.jsonlz4 beside it" "$work/err" ||
      fail "zen: clean $how $file: status $status: $(cat "$work/err")"
  done
done
[ "$before" = "$(cd "$HOME" && find . -printf '%p %s %T@\n' | sort)" ] || fail "zen: a clean changed the profile"

# 9. A browser that leaves the session as the last backup holds it (this
# one puts the backup back) gets no second backup of the same bytes.
fresh
printf '#!/bin/sh\ncp "%s.bak" "%s"\n' "$session" "$session" >"$work/bin/put-back"
chmod +x "$work/bin/put-back"
for _ in 1 2 3; do run --program put-back; done
[ "$(cd "$profile" && ls -A | tr '\n' ' ')" = "sessionstore.jsonlz4 sessionstore.jsonlz4.bak " ] ||
  fail "a backup of the same bytes was made again: $(ls -A "$profile")"
echo "start: cleaned and started, found on PATH and through a launcher, held, damaged, refusals, a path like an option, nothing to clean, Zen"
