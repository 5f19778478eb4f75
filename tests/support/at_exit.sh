# shellcheck shell=bash
# The one way the test scripts clean up when they end. Sourced, not run:
#
#   at_exit 'COMMANDS'     COMMANDS run when this shell ends, and only in it
#
# bash hands a script's EXIT trap, with its signal handlers, to every
# child it forks, until the child has become the next program. A signal
# that reaches a child in between (a script that starts a run and
# signals it at once) makes the child run the trap: it would remove the
# work folder of the script, which goes on without it. So the trap acts
# only in the process that set it. The match is a case on the process id,
# not a test command: in such a child, the status of the trap's first
# builtin is not to be trusted (`false && echo` echoes).
at_exit() {
  # shellcheck disable=SC2064  # the owner's process id, fixed now
  trap "case \$BASHPID in $BASHPID) $1 ;; esac" EXIT
}
