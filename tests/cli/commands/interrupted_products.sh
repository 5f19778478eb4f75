#!/usr/bin/env bash
# A clean beside its file puts its three siblings in place all together or
# not at all, under signals too: SIGINT, SIGTERM and SIGHUP are sent, with
# strace, as the clean makes each of its renames in turn (and the call
# after the last), of a file and of a profile's file. Afterwards 0 or 3
# siblings stand there, no temporary is left, and the file is as it was.
#   interrupted_products.sh TOOL
set -euo pipefail
tool=$1
command -v strace >/dev/null || { echo "SKIPPED: strace is not installed"; exit 77; }
work=$(mktemp -d)
source "$(dirname "$0")/../../support/at_exit.sh"
at_exit 'rm -rf "$work"'
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.mozilla/firefox
mkdir -p "$root/p"
printf '[Profile0]\nName=p\nIsRelative=1\nPath=p\n' >"$root/profiles.ini"
printf '{"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}],"cookies":[]}' |
  "$tool" pack - -o "$work/original"

# The rename calls the tool makes, as strace names them.
renames=rename,renameat,renameat2
for target in file profile; do
  if [ "$target" = file ]; then file=$work/session.jsonlz4; arguments=("$file"); else
    file=$root/p/sessionstore.jsonlz4; arguments=(--profile p); fi
  for signal in INT TERM HUP; do
    for when in 1 2 3 4; do
      label="$target, SIG$signal at rename $when"
      rm -f "$(dirname "$file")"/*.txt
      cp "$work/original" "$file"
      # In a subshell, which says "Terminated" to nowhere.
      status=$({
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
          strace -f -o /dev/null -e trace=$renames -e inject=$renames:signal=$signal:when=$when \
          "$tool" clean -q "${arguments[@]}" >/dev/null 2>&1 && echo 0 || echo $?
      } 2>/dev/null)
      [ "$when" -gt 3 ] || [ "$status" -gt 128 ] || fail "$label: the signal did not end the run (status $status)"
      siblings=$(find "$(dirname "$file")" -maxdepth 1 -name "$(basename "$file").*.txt" | wc -l)
      [ "$siblings" -eq 0 ] || [ "$siblings" -eq 3 ] || fail "$label: $siblings siblings (status $status)"
      leftovers=$(find "$(dirname "$file")" -maxdepth 1 -name '.nettoyer-*' | wc -l)
      [ "$leftovers" -eq 0 ] || fail "$label: left $(ls -A "$(dirname "$file")")"
      cmp -s "$file" "$work/original" || fail "$label: the file changed"
    done
  done
done
echo "a clean's siblings stand all three or none, whatever signal comes at a rename"
