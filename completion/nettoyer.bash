# bash completion for nettoyer: its commands, each command's options, the
# browsers after --browser, and after --profile the profile names that
# `nettoyer profiles --names` prints (one a line; only the browser's when
# --browser is on the line) or a folder. Anything else completes as a file
# name.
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
    [[ $tool == "~/"* ]] && tool=$HOME/${tool#"~/"}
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

    local command="" browser="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ -z $command && ${COMP_WORDS[i]} != -* && ${COMP_WORDS[i]} != "=" ]]; then
            command=${COMP_WORDS[i]}
        elif [[ ${COMP_WORDS[i]} == --browser && $((i + 1)) -lt $COMP_CWORD ]]; then
            browser=${COMP_WORDS[i + 1]}
            [[ $browser == "=" && $((i + 2)) -lt $COMP_CWORD ]] && browser=${COMP_WORDS[i + 2]}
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
            mapfile -t COMPREPLY < <(compgen -W "simple numbered" -- "$cur")
            return
            ;;
        --browser)
            mapfile -t COMPREPLY < <(compgen -W "$_nettoyer_browsers" -- "$cur")
            return
            ;;
        -o | --output | --max-size | --from | --program | --keep) return ;;  # a file name or a number: nothing of ours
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
