# bash completion for nettoyer: its commands, each command's options, the
# browsers after --browser, after --profile the profile names that
# `nettoyer profiles --names` prints (one a line; only the browser's when
# --browser is on the line) or a folder, and after --from the numbers of the
# backups (FILE.bak.N) of the FILE or the profile on the line. Anything
# else, and everything after "--", completes as a file name.
# Folders are offered after --profile only for a word that reads as a
# path (holding a '/', or starting with '.' or '~'), so that the profile
# names are not buried under every folder of the current one.
# Installed as /usr/share/bash-completion/completions/nettoyer; it needs no
# part of the bash-completion package.

_nettoyer_commands="clean info profiles unpack pack json restore start desktop-entry"
# The browsers whose places the tool knows, as `--browser` takes them.
_nettoyer_browsers="Firefox firefox-esr firefox-snap firefox-flatpak firefox-store LibreWolf librewolf-flatpak Waterfox Floorp floorp-flatpak"

# The options of one command, --help and those every command takes
# included; with no command, the tool's own and those every command takes.
_nettoyer_options() {
    local every="-q --quiet -v --verbose --help"
    case $1 in
        clean) echo "--in-place -f --force --backup --keep -n --dry-run --json --profile --browser --all-session-files --max-size --unattended $every" ;;
        info) echo "--profile --browser --json --max-size $every" ;;
        profiles) echo "--names --json --browser $every" ;;
        unpack) echo "-o --output -f --force --max-size $every" ;;
        pack) echo "-o --output -f --force $every" ;;
        json) echo "--compact --strict --max-size $every" ;;
        restore) echo "--profile --browser --from --list --json $every" ;;
        start) echo "--profile --browser --program --backup --keep $every" ;;
        desktop-entry) echo "--browser --profile $every" ;;
        "") echo "--help --version -V -q --quiet -v --verbose" ;;
    esac
}

# $1 with a leading "~/" made the home's, as bash leaves it in a word typed.
_nettoyer_at_home() {
    if [[ $1 == \~/* ]]; then printf '%s\n' "$HOME/${1#\~/}"; else printf '%s\n' "$1"; fi
}

# Appends to COMPREPLY each of the words $2... that starts with $1 in any
# case, as the tool takes them, spelt as typed so far, so that bash finds
# their common part: in lower case after a lower-case start ("fi" offers
# "firefox"), else the start as typed and the rest as the word has it ("F"
# offers "Firefox-snap").
_nettoyer_any_case() {
    local cur=$1 word
    shift
    for word in "$@"; do
        [[ ${word,,} == "${cur,,}"* ]] || continue
        if [[ -n $cur && $cur == "${cur,,}" ]]; then
            COMPREPLY+=("${word,,}")
        else
            COMPREPLY+=("$cur${word:${#cur}}")
        fi
    done
}

# Appends to COMPREPLY the N of each FILE.bak.N beside the file $2 that
# starts with $1, or beside the file the profile $3 reads next, as the tool
# $4 (as typed) says it (its info --json's "file"); nothing without either.
_nettoyer_backup_numbers() {
    local cur=$1 file=$2 profile=$3 tool=$4 backup
    if [[ -z $file && -n $profile ]]; then
        tool=$(_nettoyer_at_home "$tool")
        file=$("$tool" info --json --profile "$profile" 2>/dev/null | sed -n 's/^{"file":"\([^"\\]*\)".*/\1/p')
    fi
    [[ -n $file ]] || return
    file=$(_nettoyer_at_home "$file")
    for backup in "$file".bak.*; do
        backup=${backup##*.bak.}
        [[ $backup =~ ^[0-9]+$ && $backup == "$cur"* ]] && COMPREPLY+=("$backup")
    done
}

# Appends to COMPREPLY the profile names starting with $2, asking the tool
# $1 (as typed on the command line), of the browser $3 if one is given:
# `profiles --names` prints them one a
# line; a tool without that option is asked for its whole listing, whose
# lines "Profile 'NAME'" (maybe followed by " (default)") name them; a tool
# without the profiles command adds nothing. bash quotes the words itself
# (-o filenames), so names with spaces arrive whole.
_nettoyer_profile_names() {
    local tool=$1 prefix=$2 names name
    local browser=()
    [[ -n ${3-} ]] && browser=(--browser "$3")
    tool=$(_nettoyer_at_home "$tool")
    if ! names=$("$tool" profiles --names "${browser[@]}" 2>/dev/null); then
        names=$("$tool" profiles "${browser[@]}" 2>/dev/null | sed -n "s/^Profile '\(.*\)'\( (default)\)\{0,1\}\$/\1/p")
    fi
    while IFS= read -r name; do
        [[ -n $name && $name == "$prefix"* ]] && COMPREPLY+=("$name")
    done <<<"$names"
}

_nettoyer() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # bash splits --profile=NAME into three words around the '='.
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    # The command, the value of an option that others depend on, and the
    # first operand; after "--" the words are the browser's, not ours.
    local command="" browser="" profile="" operand="" i word value
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]} value=""
        [[ $word == "--" ]] && return
        if [[ $((i + 1)) -lt $COMP_CWORD ]]; then
            value=${COMP_WORDS[i + 1]}
            [[ $value == "=" && $((i + 2)) -lt $COMP_CWORD ]] && value=${COMP_WORDS[i + 2]}
        fi
        if [[ -z $command && $word != -* && $word != "=" ]]; then
            command=$word
        elif [[ $word == --browser ]]; then
            browser=$value
        elif [[ $word == --profile ]]; then
            profile=$value
        elif [[ -n $command && -z $operand && $word != -* && $word != "=" ]]; then
            local before=${COMP_WORDS[i - 1]}
            [[ $before == "=" ]] && before=${COMP_WORDS[i - 2]}
            case $before in
                --profile | --browser | --from | --backup | --max-size | -o | --output | --program | --keep) ;;
                *) operand=$word ;;
            esac
        fi
    done

    case $prev in
        --profile)
            compopt -o filenames 2>/dev/null
            _nettoyer_profile_names "${COMP_WORDS[0]}" "$cur" "$browser"
            if [[ $cur == */* || $cur == .* || $cur == "~"* ]]; then
                local folder
                while IFS= read -r folder; do COMPREPLY+=("$folder"); done < <(compgen -d -- "$cur")
            fi
            return
            ;;
        --backup)
            _nettoyer_any_case "$cur" simple numbered
            return
            ;;
        --browser)
            # shellcheck disable=SC2086
            _nettoyer_any_case "$cur" $_nettoyer_browsers
            return
            ;;
        --from)
            _nettoyer_backup_numbers "$cur" "$operand" "$profile" "${COMP_WORDS[0]}"
            compopt +o default 2>/dev/null  # a number, never a file's name
            return
            ;;
        -o | --output | --max-size | --program | --keep) return ;;  # a file name or a number: nothing of ours
    esac

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$(_nettoyer_options "")" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$_nettoyer_commands" -- "$cur")
        fi
    elif [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_nettoyer_options "$command")" -- "$cur")
    fi
}

complete -o bashdefault -o default -F _nettoyer nettoyer
