# The text of a licence as a machine-readable (DEP-5) copyright file states
# it, for the tests that hold the licences shipped beside the programs to
# the packages' copyright files. Sourced, not run.

# dep5_licence FILE NAME: the body of FILE's stand-alone "License: NAME"
# paragraph as plain text: its lines unindented, "." lines empty, trailing
# blanks dropped.
dep5_licence() {
    awk -v name="$2" '$0 == "License: " name { on = 1; next }
                      on && /^ / { sub(/^ /, ""); sub(/^\.$/, ""); sub(/[ \t]+$/, ""); print; next }
                      { on = 0 }' "$1"
}
