#!/usr/bin/env bash
# The desktop entries `nettoyer desktop-entry` prints: desktop-file-validate
# accepts each, it is named, iconed and classed as the installation's own
# entry (the one installed, for a browser that goes by several), and a
# launcher (GLib's gio launch) that opens a link with it starts a stand-in
# `nettoyer` with the options asked for, whatever the profile's name holds.
#   desktop_entry_test.sh TOOL      exit status 77 when skipped
set -euo pipefail
tool=$1
for program in desktop-file-validate gio; do
  command -v "$program" >/dev/null ||
    { echo "SKIPPED: $program is not installed (desktop-file-utils, libglib2.0-bin)"; exit 77; }
done
work=$(mktemp -d)
source "$(dirname "$0")/../support/at_exit.sh"
at_exit 'rm -rf "${work:?}"'
export HOME=$work/home PATH=/usr/bin:/bin XDG_DATA_HOME=$work/home/share
mkdir -p "$HOME" "$work/bin" "$work/debian/applications" "$work/flatpak/applications"
touch "$work/debian/applications/firefox-esr.desktop" "$work/flatpak/applications/org.mozilla.firefox.desktop"
failures=0
fail() { echo "desktop entry: $*" >&2; failures=$((failures + 1)); }

# The stand-in records its words, a NUL after each, under a name that
# appears whole once they are all written.
cat >"$work/bin/nettoyer" <<EOF
#!/bin/sh
printf '%s\\0' "\$@" >"$work/words.new" && mv "$work/words.new" "$work/words"
EOF
chmod +x "$work/bin/nettoyer"

# launched ENTRY: the words gio launch gives the stand-in for a link, one
# a line, a '#' between them.
launched() {
  rm -f "$work/words"
  PATH=$work/bin:$PATH gio launch "$1" 'https://example.invalid/?a=1&b=$2' || { echo "(gio launch failed)"; return; }
  # gio launch starts the program and returns: it writes once it has run.
  for _ in $(seq 100); do [ -e "$work/words" ] && break; sleep 0.1; done
  [ -e "$work/words" ] || { echo "(never started)"; return; }
  tr '\0' '#' <"$work/words" | sed 's/#$//'
}

# XDG_DATA_DIRS | options, '|' between them ('' an empty one) | Name | Icon | StartupWMClass
#   | the words after "start", '#' between them
entry=$work/entry.desktop
while IFS='#' read -r dirs options name icon class expected; do
  IFS='|' read -r -a arguments <<<"$options"
  [ -n "$options" ] || arguments=()
  for i in "${!arguments[@]}"; do [ "${arguments[i]}" != "''" ] || arguments[i]=""; done
  XDG_DATA_DIRS=${dirs//WORK/$work} "$tool" desktop-entry "${arguments[@]}" >"$entry" ||
    { fail "$options: status $?"; continue; }
  desktop-file-validate "$entry" >"$work/verdict" 2>&1 || fail "$options: refused: $(cat "$work/verdict")"
  [ ! -s "$work/verdict" ] || fail "$options: $(cat "$work/verdict")"
  for key in "Name=$name" "Icon=$icon" "StartupWMClass=$class"; do
    grep -qxF "$key" "$entry" || fail "$options: not $key but $(grep "^${key%%=*}=" "$entry")"
  done
  words=$(launched "$entry")
  [ "$words" = "start${expected:+#$expected}#--#https://example.invalid/?a=1&b=\$2" ] ||
    fail "$options: the launcher started nettoyer $words"
done <<'TABLE'
WORK/none##Firefox (pinned tabs only)#firefox#firefox#
WORK/none:WORK/debian##Firefox ESR (pinned tabs only)#firefox-esr#firefox-esr#
WORK/debian#--profile|default-esr#Firefox ESR, profile default-esr (pinned tabs only)#firefox-esr#firefox-esr#--profile=default-esr
WORK/flatpak#--browser|firefox-flatpak#Firefox (Flatpak, pinned tabs only)#org.mozilla.firefox#firefox#--browser=firefox-flatpak
WORK/none#--browser|firefox-snap#Firefox (Snap, pinned tabs only)#/snap/firefox/current/default256.png#firefox#--browser=firefox-snap
WORK/none#--browser|librewolf#LibreWolf (pinned tabs only)#librewolf#librewolf#--browser=LibreWolf
WORK/none#--profile|Work Profile#Firefox, profile Work Profile (pinned tabs only)#firefox#firefox#--profile=Work Profile
WORK/none#--profile|a"b'c#Firefox, profile a"b'c (pinned tabs only)#firefox#firefox#--profile=a"b'c
WORK/none#--profile|$HOME and ${x}#Firefox, profile $HOME and ${x} (pinned tabs only)#firefox#firefox#--profile=$HOME and ${x}
WORK/none#--profile|`id` $(id)#Firefox, profile `id` $(id) (pinned tabs only)#firefox#firefox#--profile=`id` $(id)
WORK/none#--profile|100% %u %%#Firefox, profile 100% %u %% (pinned tabs only)#firefox#firefox#--profile=100% %u %%
WORK/none#--profile|a\b\\c\#Firefox, profile a\\b\\\\c\\ (pinned tabs only)#firefox#firefox#--profile=a\b\\c\
WORK/none#--profile|''#Firefox, profile  (pinned tabs only)#firefox#firefox#--profile=
WORK/none#--profile|-x --y#Firefox, profile -x --y (pinned tabs only)#firefox#firefox#--profile=-x --y
WORK/none#--profile|séance#Firefox, profile séance (pinned tabs only)#firefox#firefox#--profile=séance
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
echo "desktop entry: valid, the installation's own look, and launched as the start asked for"
