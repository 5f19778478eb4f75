#!/usr/bin/env bash
# The profiles of a browser's profile group, whose database sqlite3 makes
# here as the browser makes it (WAL, its table Profiles), beside a
# profiles.ini whose profile names the group by StoreID=:
#   - `profiles` lists them with their group (--json too), each folder
#     once; `clean --profile NAME` cleans one, `start --profile NAME`
#     starts the browser on one;
#   - a program holding the database open and writing it (as the browser
#     does): its latest rows are read, through its -wal, and nothing is
#     written beside the database; nor is anything when nobody holds it;
#   - a damaged database and one held in exclusive mode cost one line
#     each, the list's own profiles still listed and found.
#   profile_groups.sh TOOL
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
command -v sqlite3 >/dev/null || fail "sqlite3 is not installed (scripts/lib/install.sh's base group has it)"

export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.mozilla/firefox
groups="$root/Profile Groups"
database=$groups/a1b2c3d4.sqlite
printf '{"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}],"cookies":[]}' | "$tool" pack - -o "$work/session"
mkdir -p "$root/abc.default-esr" "$root/Profiles/w.Work" "$root/Profiles/p.Play" "$groups"
for folder in abc.default-esr Profiles/w.Work Profiles/p.Play; do cp "$work/session" "$root/$folder/sessionstore.jsonlz4"; done
printf '[General]\nStartWithLastProfile=1\nVersion=2\n\n[Profile0]\nName=default-esr\nIsRelative=1\nPath=abc.default-esr\nDefault=1\nStoreID=a1b2c3d4\n' \
  >"$root/profiles.ini"
sqlite3 "$database" <<'SQL' >/dev/null
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS "Profiles" (
  id      INTEGER NOT NULL,
  path    TEXT NOT NULL UNIQUE,
  name    TEXT NOT NULL,
  avatar  TEXT NOT NULL,
  themeId TEXT NOT NULL,
  themeFg TEXT NOT NULL,
  themeBg TEXT NOT NULL,
  PRIMARY KEY(id)
);
INSERT INTO Profiles VALUES (NULL, 'abc.default-esr', 'Original', 'book', 'default', '', '');
INSERT INTO Profiles VALUES (NULL, 'Profiles/w.Work', 'Work', 'briefcase', 'default', '', '');
INSERT INTO Profiles VALUES (NULL, 'Profiles/p.Play', 'Play', 'flower', 'default', '', '');
SQL
# The folder of the groups; while a program holds the database, a reader
# marks what it reads in the shared index (-shm), whose time that
# changes, and nothing else.
snapshot() { (cd "$groups" && find . ! -name '*-shm' -printf '%p %s %T@\n' -o -printf '%p %s\n' | sort); }

# 1. Listed with their group, the list's own profile once.
before=$(snapshot)
"$tool" profiles --names >"$work/names" || fail "profiles --names: $(cat "$work/names")"
[ "$(paste -sd, "$work/names")" = "default-esr,Work,Play" ] || fail "the profiles: $(paste -sd, "$work/names")"
"$tool" profiles >"$work/listing" || fail "profiles failed"
grep -A1 -x "Profile 'Work'" "$work/listing" | grep -qx "  group: a1b2c3d4" || fail "no group line: $(cat "$work/listing")"
"$tool" profiles --json | /usr/bin/python3 -c '
import json, sys
listed = {p["name"]: p for p in json.load(sys.stdin)["profiles"]}
assert listed["Play"]["group"] == "a1b2c3d4" and listed["default-esr"]["group"] is None, listed
assert listed["Play"]["folder"].endswith("/Profiles/p.Play"), listed["Play"]["folder"]' ||
  fail "profiles --json does not hold the groups"
[ "$before" = "$(snapshot)" ] || fail "reading the group wrote beside it: $(ls -A "$groups")"

# 2. Found by name: cleaned, and started.
"$tool" -q clean --profile Work --in-place || fail "clean --profile Work failed"
[ -e "$root/Profiles/w.Work/sessionstore.jsonlz4.bak" ] || fail "Work was not cleaned"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/words"\n' "$work" >"$work/recorder"
chmod +x "$work/recorder"
"$tool" -q start --profile Play --program "$work/recorder" || fail "start --profile Play failed"
[ "$(paste -sd' ' "$work/words")" = "--profile $root/Profiles/p.Play" ] || fail "the browser got $(cat "$work/words")"

# 3. Held open and written by another program: what it wrote last, still
# in its -wal, is read, and nothing is added beside the database.
fifo=$work/fifo
mkfifo "$fifo"
sqlite3 "$database" <"$fifo" >/dev/null &
holder=$!
exec 3>"$fifo"
echo "INSERT INTO Profiles VALUES (NULL, 'Profiles/n.New', 'New', 'star', 'default', '', '');" >&3
# Its row committed: another reader sees it.
committed() { [ "$(sqlite3 -readonly "$database" "SELECT count(*) FROM Profiles WHERE name = 'New'" 2>/dev/null)" = 1 ]; }
for _ in $(seq 100); do committed && break; sleep 0.1; done
committed || fail "the holder did not write its row"
before=$(snapshot)
"$tool" profiles --names >"$work/names" || fail "profiles --names, the database held: $(cat "$work/names")"
[ "$(paste -sd, "$work/names")" = "default-esr,Work,Play,New" ] || fail "the rows written last: $(paste -sd, "$work/names")"
[ "$before" = "$(snapshot)" ] || fail "reading a held database wrote beside it: $before / $(snapshot)"
exec 3>&-
wait "$holder" || true
holder=""

# 4. A damaged database and one held in exclusive mode: one line each on
# standard error, status 1, the list's own profile listed and found.
# A program holding the database in exclusive mode, as a reader finds
# it: its -wal there, and no -shm.
hold_exclusively() {
  sqlite3 "$database" <"$fifo" >/dev/null &
  holder=$!
  exec 3>"$fifo"
  printf 'PRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM Profiles;\n' >&3
  for _ in $(seq 100); do [ -e "$database-wal" ] && break; sleep 0.1; done
  [ -e "$database-wal" ] || fail "the holder did not open the database"
}
while IFS='|' read -r what setup cause; do
  cp "$database" "$work/kept"
  eval "$setup"
  status=0
  "$tool" profiles --names >"$work/names" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "$what: status $status"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^nettoyer: $database: $cause" "$work/err" ||
    fail "$what: standard error is not one line naming the database: $(cat "$work/err")"
  [ "$(paste -sd, "$work/names")" = "default-esr" ] || fail "$what: listed $(paste -sd, "$work/names")"
  "$tool" -q clean --profile default-esr --dry-run >/dev/null 2>&1 || fail "$what: the list's own profile is not found"
  if [ -n "$holder" ]; then
    exec 3>&-
    wait "$holder" || true
    holder=""
  fi
  rm -f "$database-wal" "$database-shm"
  cp "$work/kept" "$database"
done <<'TABLE'
damaged|printf 'not a database at all, but long enough to be taken for one.......................................' >"$database"|cannot be read (file is not a database); its profiles are not listed
exclusive|hold_exclusively|locked by another program
TABLE
echo "profile groups: listed, cleaned, started, read while held, damaged and locked in one line"
