#!/usr/bin/env bash
# The manual page matches the tool: man reads it without a warning, it
# carries the tool's version, and every command and option that the help
# shows is documented — each command in a subsection of its own that names
# its options (--help, -q and -v, which every command takes, are documented
# once, for all).
#   manual_page_test.sh TOOL PAGE
set -euo pipefail
tool=$1 page=$2
here=$(dirname "$0")
# shellcheck source=tests/packaging/help_words.sh
source "$here/help_words.sh"

failures=0
fail() { echo "manual page: $*" >&2; failures=$((failures + 1)); }

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

version=$("$tool" --version | awk '{print $NF}')
grep -qE "^\.TH NETTOYER 1 [^ ]+ \"nettoyer $version\"" "$page" ||
    fail "the .TH line does not name version $version: $(grep '^\.TH' "$page")"

# The page's text without comments and font changes, with plain hyphens.
text=$(grep -v '^\.\\"' "$page" | sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/\\f\(..//g')

# section COMMAND: the lines of the subsection ".SS COMMAND".
section() {
    awk -v name="$1" '
        /^\.S[HS]/ { inside = ($0 == ".SS " name || $0 == ".SS \"" name "\"") ; next }
        inside
    ' <<<"$text"
}

# synopsis COMMAND N: the Nth form of the command in the page's SYNOPSIS.
synopsis() {
    awk -v name="nettoyer $1" -v wanted="$2" '
        /^\.SH/ { in_synopsis = ($0 == ".SH SYNOPSIS"); next }
        in_synopsis && /^\.(SY|YS)/ { form = ($0 == ".SY \"" name "\"") && ++seen == wanted; next }
        in_synopsis && form
    ' <<<"$text"
}

# mentions TEXT WORD: WORD stands in TEXT as a word of its own.
mentions() { grep -qE -- "(^|[^A-Za-z0-9-])$2([^A-Za-z0-9-]|$)" <<<"$1"; }

for option in $(help_options "$tool"); do
    mentions "$text" "$option" || fail "the option $option of 'nettoyer --help' is not documented"
done
commands=$(help_commands "$tool")
[ -n "$commands" ] || fail "no command found in 'nettoyer --help'"
for command in $commands; do
    body=$(section "$command")
    if [ -z "$body" ]; then
        fail "no subsection '.SS $command'"
        continue
    fi
    grep -qE "^\.(SY|B) \"?nettoyer $command" <<<"$text" || fail "the synopsis lacks 'nettoyer $command'"
    # Every form of the command's own usage line stands in its synopsis
    # with each of its options.
    # The help's first lines are its forms, "usage: " and "   or: " each
    # starting one, wrapped onto indented lines, up to a blank line.
    usage=$("$tool" "$command" --help | awk '
        NF == 0 { exit }
        /^(usage|   or): / { if (form != "") print form; form = substr($0, 8); next }
        { sub(/^ +/, " "); form = form $0 }
        END { if (form != "") print form }
    ')
    n=0
    while IFS= read -r form; do
        n=$((n + 1))
        page_form=$(synopsis "$command" "$n")
        [ -n "$page_form" ] || fail "the synopsis lacks form $n of '$command': $form"
        for option in $(grep -oE '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' <<<"$form" | sed -E 's/^[^-]+//' | sort -u); do
            mentions "$page_form" "$option" || fail "the option $option of '$form' is not in its synopsis"
        done
    done <<<"$usage"
    for option in $(help_options "$tool" "$command"); do
        case $option in
            --help | -h | --quiet | -q | --verbose | -v) mentions "$text" "$option" || fail "$option is not documented" ;;
            *) mentions "$body" "$option" || fail "the option $option of '$command' is not in its subsection" ;;
        esac
    done
done

# The main uses each have an example, and the pages a reader goes to next
# are named: the section; what it must hold; what that shows.
examples=$(awk '/^\.SH/ { inside = ($0 == ".SH EXAMPLES"); next } inside' <<<"$text")
see_also=$(awk '/^\.SH/ { inside = ($0 == ".SH \"SEE ALSO\""); next } inside' <<<"$text")
while IFS=';' read -r section wanted what; do
    case $section in
        examples) body=$examples ;;
        see-also) body=$see_also ;;
    esac
    grep -qE -- "$wanted" <<<"$body" || fail "no $what in ${section/-/ }"
done <<'TABLE'
examples;^nettoyer start;start
examples;^nettoyer desktop-entry;desktop entry
examples;enable "nettoyer-clean@;login unit
examples;^nettoyer restore;restore
examples;^nettoyer clean (--dry-run|-n);dry run
examples;\| nettoyer json;json as a filter
see-also;^\.BR firefox \(1\);firefox(1)
see-also;^\.BR systemd\.unit \(5\);systemd.unit(5)
see-also;^\.BR desktop-file-validate \(1\);desktop-file-validate(1)
TABLE

((failures == 0)) || exit 1
echo "manual page: $(wc -w <<<"$commands") commands and their options documented, no warnings, version $version"
