#!/usr/bin/env bash
# The bash completion, run by bash itself: the completion function is
# called with COMP_WORDS set as bash sets them, and what it offers is
# compared with a table, and with the commands and options of the tool's
# own help so that a new one cannot be forgotten.
#   completion_test.sh TOOL COMPLETION
set -euo pipefail
tool=$(realpath "$1") completion=$(realpath "$2")
here=$(dirname "$0")
# shellcheck source=tests/packaging/help_words.sh
source "$here/help_words.sh"
work=$(mktemp -d)
source "$here/../support/at_exit.sh"
at_exit 'rm -rf "$work"'

# A tool whose profiles command knows three profiles, one with a space,
# and one more of LibreWolf.
cat >"$work/profiled-tool" <<'EOF'
#!/bin/sh
case "$*" in
    "profiles --names") printf '%s\n' default-release "Work Profile" dev ;;
    "profiles --names --browser LibreWolf") printf '%s\n' wolf ;;
    "info --json --profile dev") printf '{"file":"%s/s.jsonlz4","size":1}\n' "$PWD" ;;
    *) exit 2 ;;
esac
EOF
# One without --names, whose listing names them.
cat >"$work/listing-tool" <<'EOF'
#!/bin/sh
[ "$*" = "profiles" ] || exit 2
cat <<'LISTING'
Firefox in /home/someone/.mozilla/firefox:
Profile 'default-release' (default)
  folder: /home/someone/.mozilla/firefox/abc.default-release
  lock: not held
Profile 'Bob's (default)'
  folder: /home/someone/.mozilla/firefox/Profile 'x'
LISTING
exit 1
EOF
chmod +x "$work/profiled-tool" "$work/listing-tool"
mkdir "$work/cwd" "$work/cwd/dev-folder" "$work/home"
touch "$work/cwd/dev-file" "$work/cwd/s.jsonlz4" "$work/cwd/s.jsonlz4.bak" "$work/cwd/s.jsonlz4.bak.2" \
    "$work/cwd/s.jsonlz4.bak.10" "$work/cwd/s.jsonlz4.bak.x"
# The real tool finds no profiles here, whether or not it has the command.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config LC_ALL=C
cd "$work/cwd"

# offered WORD...: what completing the last WORD offers, sorted, joined by
# commas. The first WORD is the tool as typed.
offered() {
    bash -c 'source "$1"; shift
             COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
             COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             _nettoyer
             ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$completion" "$@" | sort | paste -sd, -
}

failures=0
fail() { echo "completion: $*" >&2; failures=$((failures + 1)); }

# expected offers | the words, the last one being completed ('P' is the
# profiled tool, 'L' the listing one, 'T' the real one).
while IFS= read -r row; do
    expected=${row%%|*} line=${row#*|}
    IFS='|' read -r -a words <<<"$line"
    [[ $line == *'|' ]] && words+=("")
    case ${words[0]} in
        P) words[0]=$work/profiled-tool ;;
        L) words[0]=$work/listing-tool ;;
        T) words[0]=$tool ;;
    esac
    got=$(offered "${words[@]}")
    [ "$got" = "$expected" ] || fail "'${line//|/ }' offers '$got', not '$expected'"
done <<'TABLE'
clean,desktop-entry,info,json,pack,profiles,restore,start,unpack|P|
pack,profiles|P|p
--browser,--from,--help,--json,--list,--profile,--quiet,--verbose|P|restore|--
--help,--quiet,--verbose,--version,-V,-q,-v|P|-
clean,desktop-entry,info,json,pack,profiles,restore,start,unpack|P|-q|
--all-session-files,--backup,--browser,--dry-run,--force,--help,--in-place,--json,--keep,--max-size,--profile,--quiet,--unattended,--verbose|P|-q|clean|--
--all-session-files,--backup,--browser,--dry-run,--force,--help,--in-place,--json,--keep,--max-size,--profile,--quiet,--unattended,--verbose|P|clean|--
numbered,simple|P|clean|--in-place|--backup|=|
numbered|P|clean|--in-place|--backup|=|n
--force|P|clean|--in-place|--f
--force|P|clean|session.jsonlz4|--in-place|--f
--max-size|P|json|--m
--compact|P|json|--max-size|100|--c
--force,--help,--max-size,--output,--quiet,--verbose,-f,-o,-q,-v|P|unpack|session.jsonlz4|-
--browser,--help,--json,--names,--quiet,--verbose,-q,-v|P|profiles|-
Firefox,Floorp,LibreWolf,Waterfox,firefox-esr,firefox-flatpak,firefox-snap,firefox-store,floorp-flatpak,librewolf-flatpak|P|profiles|--browser|
Firefox,Firefox-esr,Firefox-flatpak,Firefox-snap,Firefox-store,Floorp,Floorp-flatpak|P|info|--browser|=|F
firefox,firefox-esr,firefox-flatpak,firefox-snap,firefox-store|P|start|--browser|fi
librewolf,librewolf-flatpak|P|profiles|--browser|l
Numbered|P|clean|--in-place|--backup|=|N
10,2|P|restore|s.jsonlz4|--from|
10|P|restore|s.jsonlz4|--from|1
10,2|P|restore|s.jsonlz4|--from|=|
10,2|P|restore|--profile|dev|--from|
10,2|P|restore|--browser|Firefox|--profile|=|dev|--from|
|P|restore|--profile|Work Profile|--from|
|P|restore|dev-file|--from|
|P|restore|--from|
10,2|P|restore|--keep|3|s.jsonlz4|--from|
|P|start|--|-
|P|start|--profile|dev|--|--p
|P|clean|--|
wolf|P|clean|--browser|LibreWolf|--profile|
wolf|P|clean|--browser|=|LibreWolf|--in-place|--profile|=|
Work Profile,default-release,dev|P|clean|--profile|
default-release,dev|P|clean|--profile|d
Work Profile|P|info|--profile|=|W
Work Profile,default-release,dev|P|info|--profile|=
Bob's (default),default-release|L|clean|--profile|
Bob's (default)|L|info|--profile|B
|T|clean|--profile|
|T|clean|--profile|d
./dev-folder|P|clean|--profile|./d
./dev-folder|T|clean|--profile|./
|P|clean|d
|P|unpack|-o|
|P|pack|--output|
|P|json|--max-size|
--backup,--browser,--help,--keep,--profile,--program,--quiet,--verbose|P|start|--
|P|start|--program|
wolf|P|start|--browser|LibreWolf|--profile|
|P|nosuchcommand|--
TABLE

# Everything the real tool's help shows is offered; -h is left out so
# that a '-' offers the long form.
commands=$(help_commands "$tool")
all_commands=$(offered "$tool" "")
for command in $commands; do
    [[ ,$all_commands, == *,"$command",* ]] || fail "the command $command is not offered"
    options=$(offered "$tool" "$command" -)
    for option in $(help_options "$tool" "$command"); do
        [ "$option" = -h ] || [[ ,$options, == *,"$option",* ]] || fail "the option $option of $command is not offered"
    done
done
top=$(offered "$tool" -)
for option in --help --version -V; do
    [[ ,$top, == *,"$option",* ]] || fail "$option is not offered"
done

# The browsers offered are those the tool takes, as its refusal of
# another lists them.
refusal=$("$tool" profiles --browser '?' 2>&1 | head -n 1 || true)
taken=$(sed -E 's/.*--browser takes (.*), not .*/\1/; s/,? or /, /; s/, /\n/g' <<<"$refusal" | sort | paste -sd, -)
browsers=$(offered "$tool" profiles --browser "")
[ "$browsers" = "$taken" ] || fail "--browser offers '$browsers', the tool takes '$taken' ($refusal)"

registered=$(bash -c 'source "$1"; complete -p nettoyer' _ "$completion")
[[ $registered == *"-o default"*"-F _nettoyer nettoyer" ]] || fail "registered as '$registered'"

((failures == 0)) || exit 1
echo "completion: the table and $(wc -w <<<"$commands") commands of the help agree"
