#!/usr/bin/env bash
# Cleans of a 5 MB session stopped by kill -9 at random moments, beside the
# file and in place, by the file's path and by --profile: wherever a run
# stopped, each product's name holds its bytes from before or the run's,
# whole, and the session from before is whole under FILE or FILE.bak; the
# clean after the last of them completes and leaves no temporary behind.
#   killed_cleans.sh TOOL GENERATOR [RUNS]
set -euo pipefail
tool=$1 generator=$2 runs=${3:-60}
source "$(dirname "${BASH_SOURCE[0]}")/one_profile.sh"
suffixes=(.decompress.txt .decompress.delete.txt .compress.txt)
/usr/bin/python3 "$generator" --size 5MiB --seed 3 --format mozlz4 -o "$work/original"
/usr/bin/python3 "$generator" --size 1MiB --seed 4 --format mozlz4 -o "$work/earlier"

# What a whole run makes of each: the products it puts beside the file
# (the earlier session's stand for the bytes from before), and the cleaned
# container an in-place clean leaves under FILE.
mkdir "$work/ref"
cp "$work/earlier" "$work/ref/earlier"
"$tool" clean -q "$work/ref/earlier"
cp "$work/original" "$work/ref/new"
"$tool" clean -q "$work/ref/new"
cp "$work/original" "$work/ref/in-place"
"$tool" clean -q --in-place "$work/ref/in-place"

# How long a whole clean takes here, started as the runs below are: the
# kills fall within it. Its products are a profile's, which keep what the
# browser reads back, and stand for the runs by --profile.
cp "$work/original" "$session"
span=$(span_of "$tool" clean -q --profile p)
for suffix in "${suffixes[@]}"; do mv "$session$suffix" "$work/ref/profile$suffix"; done

killed=0
for ((run = 1; run <= runs; run++)); do
  find "$profile" -mindepth 1 -name '*.bak*' -delete
  cp "$work/original" "$session"
  how=(--profile p) made=profile
  ((run % 4 < 2)) && how=("$session") made=new
  in_place=$((run % 2))
  if ((in_place)); then
    how+=(--in-place)
  else
    for suffix in "${suffixes[@]}"; do cp "$work/ref/earlier$suffix" "$session$suffix"; done
  fi
  "$tool" clean -q "${how[@]}" >/dev/null 2>"$work/err" &
  sleep_within "$span"
  kill -9 $! 2>/dev/null || true
  status=0
  wait $! 2>/dev/null || status=$?
  case $status in
    0) ;;
    137) killed=$((killed + 1)) ;;
    *) fail "run $run (${how[*]}): status $status: $(cat "$work/err")" ;;
  esac
  if ((in_place)); then
    cmp -s "$session" "$work/original" || cmp -s "$session" "$work/ref/in-place" ||
      fail "run $run (${how[*]}): the session is neither before nor after"
    cmp -s "$session" "$work/original" || cmp -s "$session.bak" "$work/original" ||
      fail "run $run (${how[*]}): the original is neither FILE nor FILE.bak"
  else
    cmp -s "$session" "$work/original" || fail "run $run (${how[*]}): a clean beside it changed the session"
    for suffix in "${suffixes[@]}"; do
      cmp -s "$session$suffix" "$work/ref/earlier$suffix" || cmp -s "$session$suffix" "$work/ref/$made$suffix" ||
        fail "run $run (${how[*]}): $suffix is neither before nor after"
    done
  fi
done

# The next run takes away what the killed ones left, and completes.
"$tool" clean -q --profile p || fail "the clean after the killed ones failed"
left=$(find "$profile" -name '.nettoyer-*.tmp')
[ -z "$left" ] || fail "the clean after the killed ones left $left"
echo "$runs cleans, $killed of them killed within ${span} ms; every name whole, before or after"
