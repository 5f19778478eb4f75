#!/usr/bin/env bash
# A clean's system calls, recorded with strace: every file it puts at a
# name is a temporary it created exclusively and flushed (fsync) before the
# rename over that name, for the products put as they come (clean FILE)
# and those held until the run completes (clean --profile). The flushes
# run on threads of their own while other work goes on, but no rename
# comes before its file's.
#   flush_before_rename.sh TOOL
set -euo pipefail
tool=$1
command -v strace >/dev/null || { echo "SKIPPED: strace is not installed"; exit 77; }
work=$(mktemp -d)
source "$(dirname "$0")/../../support/at_exit.sh"
at_exit 'rm -rf "$work"'

export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.mozilla/firefox
mkdir -p "$root/p"
printf '[Profile0]\nName=p\nIsRelative=1\nPath=p\n' >"$root/profiles.ini"
text='{"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}],"cookies":[]}'
printf '%s' "$text" | "$tool" pack - -o "$work/session.jsonlz4"
printf '%s' "$text" | "$tool" pack - -o "$root/p/sessionstore.jsonlz4"

# check LABEL RENAMES COMMAND...: runs COMMAND under strace and checks that
# it renamed RENAMES files, each after an fsync of its own descriptor that
# succeeded, itself after the file was created exclusively.
check() {
  local label=$1 renames=$2; shift 2
  # The leak checker of a sanitized build cannot run under ptrace.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -o "$work/$label.trace" -e trace=openat,open,creat,fsync,fdatasync,close,rename,renameat,renameat2 \
    "$@" >/dev/null
  /usr/bin/python3 - "$work/$label.trace" "$label" "$renames" <<'PY'
import re, sys
trace, label, expected = sys.argv[1], sys.argv[2], int(sys.argv[3])
fd_of = {}       # created path -> descriptor while it is open
flushed = set()  # created paths whose fsync succeeded
renamed = 0
unfinished = {}  # thread -> the start of its call that another interrupted
def fail(why):
    sys.exit(f"FAILED: {label}: {why}")
# Each line is a thread's number and its call. A call that another
# thread's interrupted is read where it takes effect: a close or a rename
# where it began (its descriptor may be handed out again, or its name be
# in place, before its line resumes), an open or a flush where it returned,
# joined to the rest of its line.
def calls():
    for line in open(trace):
        thread, _, call = line.rstrip("\n").partition(" ")
        call = call.lstrip()
        if call.endswith("<unfinished ...>"):
            begun = call[: -len("<unfinished ...>")].rstrip()
            if begun.startswith(("close(", "rename")):
                yield begun + ")"
                begun = None
            unfinished[thread] = begun
        elif m := re.match(r"<\.\.\. \w+ resumed>(.*)", call):
            begun = unfinished.pop(thread)
            if begun is not None:
                yield begun + m[1]
        else:
            yield call
for line in calls():
    if m := re.match(r'open(?:at)?\((?:AT_FDCWD, )?"([^"]+)", ([^,)]+).*\)\s+= (\d+)', line):
        if "O_CREAT" in m[2]:
            if "O_EXCL" not in m[2]:
                fail(f"{m[1]} created without O_EXCL")
            fd_of[m[1]] = m[3]
    elif m := re.match(r'f(?:data)?sync\((\d+)\)\s+= 0', line):
        flushed.update(path for path, fd in fd_of.items() if fd == m[1])
    elif m := re.match(r'close\((\d+)\)', line):
        fd_of = {path: fd for path, fd in fd_of.items() if fd != m[1]}
    elif m := re.match(r'rename(?:at2?)?\((?:AT_FDCWD, )?"([^"]+)", (?:AT_FDCWD, )?"([^"]+)"', line):
        if m[1] not in flushed:
            fail(f"{m[1]} renamed over {m[2]} before its flush")
        renamed += 1
if renamed != expected:
    fail(f"{renamed} renames, {expected} expected")
PY
}

check beside 3 "$tool" clean "$work/session.jsonlz4"
check profile 3 "$tool" clean --profile p
echo "every rename after its file's flush"
