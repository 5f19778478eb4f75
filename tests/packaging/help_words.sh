# The commands and options that the tool's own help shows, for the tests
# that hold the manual page and the completion to it. Sourced, not run.
# Two layouts are read: lines "  nettoyer COMMAND ..." and a
# "Subcommands:" section of one command a line.

# help_commands TOOL: one command a line.
help_commands() {
    "$1" --help | awk '
        /^[[:space:]]+nettoyer [a-z]/ { print $2; next }
        /^[A-Za-z ]*[Ss][Uu][Bb][Cc][Oo][Mm][Mm][Aa][Nn][Dd][Ss]:/ { listing = 1; next }
        listing && NF == 0 { listing = 0 }
        listing && $1 ~ /^[a-z][a-z-]*$/ { print $1 }
    ' | sort -u
}

# help_options TOOL [COMMAND]: every option word (-x, --long-name) in the
# help of the tool or of one command, one a line.
help_options() {
    local tool=$1
    shift
    "$tool" "$@" --help | grep -oE '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' |
        sed -E 's/^[^-]+//' | sort -u
}
