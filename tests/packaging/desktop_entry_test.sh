#!/usr/bin/env bash
# The desktop entries `nettoyer desktop-entry` prints: desktop-file-validate
# accepts each, and its Exec line, read back as the key's rules read it
# (the string's escapes, then the quoting, '%%' for a '%'), gives the start
# of the options asked for, whatever the profile's name holds.
#   desktop_entry_test.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
command -v desktop-file-validate >/dev/null ||
  { echo "SKIPPED: desktop-file-validate is not installed (desktop-file-utils)"; exit 77; }
work=$(mktemp -d)
source "$(dirname "$0")/../support/at_exit.sh"
at_exit 'rm -rf "$work"'
export HOME=$work PATH=/usr/bin:/bin
failures=0
fail() { echo "desktop entry: $*" >&2; failures=$((failures + 1)); }

# The words of an Exec value, one a line: first the string's escapes,
# then words split at blanks, where within double quotes a backslash
# takes the next '"', '`', '$' or '\' as it is.
cat >"$work/exec_words.py" <<'READER'
import re, sys
value = sys.argv[1].replace("\\\\", "\\")
for bare, quoted in re.findall(r'([^\s"]+)|"((?:[^"\\]|\\.)*)"', value):
    word = bare or re.sub(r'\\(["`$\\])', r"\1", quoted)
    print(word.replace("%%", "%"))
READER
exec_words() { python3 "$work/exec_words.py" "$1"; }

# name | options, '|' between them | the words after "nettoyer start"
while IFS='#' read -r name options expected; do
  IFS='|' read -r -a arguments <<<"$options"
  [ -n "$options" ] || arguments=()
  "$tool" desktop-entry "${arguments[@]}" >"$work/entry.desktop" || { fail "$options: status $?"; continue; }
  desktop-file-validate "$work/entry.desktop" >"$work/verdict" 2>&1 ||
    fail "$options: refused: $(cat "$work/verdict")"
  [ ! -s "$work/verdict" ] || fail "$options: $(cat "$work/verdict")"
  grep -qxF "Name=$name" "$work/entry.desktop" || fail "$options: $(grep '^Name=' "$work/entry.desktop")"
  words=$(exec_words "$(sed -n 's/^Exec=//p' "$work/entry.desktop")" | paste -sd'#' -)
  [ "$words" = "nettoyer#start${expected:+#$expected}#--#%u" ] || fail "$options: Exec reads as $words"
done <<'TABLE'
Firefox (pinned tabs only)###
LibreWolf (pinned tabs only)#--browser|librewolf#--browser#LibreWolf
Firefox, profile default-esr (pinned tabs only)#--profile|default-esr#--profile#default-esr
Firefox, profile Work Profile (pinned tabs only)#--profile|Work Profile#--profile#Work Profile
Firefox, profile a"b$c`d\\e%f'g (pinned tabs only)#--profile|a"b$c`d\e%f'g#--profile#a"b$c`d\e%f'g
Firefox, profile séance (pinned tabs only)#--profile|séance#--profile#séance
TABLE

# A name no desktop entry can hold is refused, one line, nothing printed.
while IFS= read -r name; do
  status=0
  "$tool" desktop-entry --profile "$(printf '%b' "$name")" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] && [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" -eq 2 ] &&
    [ "$(tail -n 1 "$work/err")" = "Try 'nettoyer desktop-entry --help'." ] ||
    fail "the name '$name' gave status $status: $(cat "$work/out" "$work/err")"
done <<'TABLE'
two\nlines
a\tb
\xff\xfe
TABLE

((failures == 0)) || exit 1
echo "desktop entry: valid, and its Exec line the start asked for"
