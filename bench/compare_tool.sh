#!/usr/bin/env bash
# The tool as a whole process against the Python script people write today
# (bench/clean_session.py: python3-lz4 and the json module), `nettoyer json`
# against `jq .`, and the peak memory of a clean for each session size.
#   bash bench/compare_tool.sh
# Builds `nettoyer` and the floor program (Release) in build-bench,
# generates mozLz4 sessions of about 100 KiB, 1 MiB, 5 MB and 50 MB of text into
# build-bench/compare, and the 5 MB one with every tab pinned
# (bench/pin_every_tab.py: a clean that keeps nearly the whole document);
# times the tool, the Python script and the floor (with the tool's
# allocator preparation: durable, overlapped, tree-less and naive) with hyperfine on the 1 MiB,
# 5 MB, all-pinned 5 MB and 50 MB sessions, and `nettoyer json` against
# `jq .` on the 5 MB and 50 MB texts, each set twice in alternating order
# (build-bench/compare-hyperfine-*-{1,2}.json; medians of both passes and
# their ratios in build-bench/compare-ratios.md), then measures the peak
# resident memory of a clean and of both json readers with /usr/bin/time -v
# (build-bench/compare-memory.md).
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
build=build-bench
work=$build/compare
seed=7
sessions=(100KiB:100KiB 1MiB:1MiB 5MB:5000000 50MB:50000000)
# The sessions timed side by side; 5MB-pinned is made from 5MB. The 50 MB
# session is over the library's limit: the tool takes it as it takes any
# size, and the Python recipe is told to (--any-size).
timed=(1MiB 5MB 5MB-pinned 50MB)
python_clean() { "$python" bench/clean_session.py --any-size "$@"; }

source scripts/lib/install.sh
install_groups bench

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNETTOYER_BUILD_BENCHMARKS=ON -DNETTOYER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${NETTOYER_JOBS:-$(nproc)}" --target nettoyer_cli nettoyer_floor
tool=$build/bin/nettoyer
floor=$build/bin/nettoyer_floor

# Each cleaner gets its own copy of a session, so none reads another's
# sibling files. The floor's copy is cleaned once by the tool first: the
# floor writes that cleaned text instead of making it.
mkdir -p "$work"
for entry in "${sessions[@]}"; do
  name=${entry%%:*} size=${entry#*:}
  "$python" examples/generate_session.py --size "$size" --seed "$seed" --format mozlz4 -o "$work/session-$name.mozlz4"
done
for size in 5MB:5000000 50MB:50000000; do
  "$python" examples/generate_session.py --size "${size#*:}" --seed "$seed" --format json -o "$work/session-${size%%:*}.json"
done
"$python" bench/pin_every_tab.py --base "$work/session-5MB.json" --format mozlz4 -o "$work/session-5MB-pinned.mozlz4"
for name in "${timed[@]}"; do
  cp "$work/session-$name.mozlz4" "$work/session-$name.python.mozlz4"
  cp "$work/session-$name.mozlz4" "$work/session-$name.floor.mozlz4"
done

# check_clean LABEL FILE COMMAND...: runs COMMAND once and fails unless it
# left the packed result beside FILE.
check_clean() {
  local label=$1 file=$2; shift 2
  rm -f "$file".decompress.txt "$file".decompress.delete.txt "$file".compress.txt
  "$@" >/dev/null
  [ -s "$file.compress.txt" ] || { echo "compare_tool: $label did not complete on $file" >&2; exit 1; }
}

# side_by_side NAME LABEL COMMAND [LABEL COMMAND]...: hyperfine over the
# commands twice, the second time in the reverse order, so that neither
# always runs first after the other; the summary pools both passes
# (build-bench/compare-hyperfine-NAME-{1,2}.json).
side_by_side() {
  local name=$1; shift
  local forward=() reverse=()
  while (($#)); do
    forward+=(-n "$1" "$2")
    reverse=(-n "$1" "$2" "${reverse[@]}")
    shift 2
  done
  hyperfine -N --warmup 3 --min-runs 15 --export-json "$build/compare-hyperfine-$name-1.json" "${forward[@]}"
  hyperfine -N --warmup 3 --min-runs 15 --export-json "$build/compare-hyperfine-$name-2.json" "${reverse[@]}"
}

# The whole processes side by side, at 1 MiB, 5 MB, 5 MB all pinned and
# 50 MB: the tool, the Python recipe, and the floor with the tool's
# allocator preparation, durable (each write flushed before its rename),
# overlapped (each flush on a thread of its own from its file's write, all
# awaited before the renames: the least a durable clean can cost), tree-less
# (overlapped, with the least JSON work of a clean between the steps: the
# unpacked text read through the grammar and the cleaned text written again
# from its text, with no tree) and naive (no flush).
for name in "${timed[@]}"; do
  file=$work/session-$name
  check_clean nettoyer "$file.mozlz4" "$tool" clean "$file.mozlz4"
  check_clean python "$file.python.mozlz4" python_clean "$file.python.mozlz4"
  check_clean floor "$file.floor.mozlz4" "$tool" clean "$file.floor.mozlz4"
  side_by_side "$name" \
    "nettoyer clean" "$tool clean $file.mozlz4" \
    "clean_session.py" "$python bench/clean_session.py --any-size $file.python.mozlz4" \
    "durable floor" "$floor --tuned $file.floor.mozlz4" \
    "overlapped floor" "$floor --tuned --overlapped $file.floor.mozlz4" \
    "tree-less floor" "$floor --tuned --overlapped --reformat $file.floor.mozlz4" \
    "naive floor" "$floor --tuned --no-flush $file.floor.mozlz4"
done

# Reading and writing a whole document again, indented: the tool's json
# command against jq, on the 5 MB and the 50 MB session's text.
for name in 5MB 50MB; do
  side_by_side "json-$name" "nettoyer json" "$tool json $work/session-$name.json" "jq ." "jq . $work/session-$name.json"
done

"$python" - "$build" "${timed[@]}" <<'PY' | tee "$build/compare-ratios.md"
import json, statistics, sys

def medians(name):
    times = {}
    for run in (1, 2):
        with open(f"{sys.argv[1]}/compare-hyperfine-{name}-{run}.json") as f:
            for r in json.load(f)["results"]:
                times.setdefault(r["command"], []).extend(r["times"])
    return {command: statistics.median(t) for command, t in times.items()}

print("| session | nettoyer ms | Python / nettoyer | nettoyer / durable floor | nettoyer / naive floor "
      "| overlapped floor / durable floor | overlapped floor / naive floor "
      "| tree-less floor / durable floor | tree-less floor / naive floor |")
print("|---|---|---|---|---|---|---|---|---|")
for name in sys.argv[2:]:
    median = medians(name)
    ours, overlapped, treeless = median["nettoyer clean"], median["overlapped floor"], median["tree-less floor"]
    durable, naive = median["durable floor"], median["naive floor"]
    print(f"| {name} | {ours * 1000:.1f} | {median['clean_session.py'] / ours:.2f} | "
          f"{ours / durable:.2f} | {ours / naive:.2f} | {overlapped / durable:.2f} | {overlapped / naive:.2f} | "
          f"{treeless / durable:.2f} | {treeless / naive:.2f} |")
print()
print("| text | nettoyer json ms | jq . ms | jq / nettoyer |")
print("|---|---|---|---|")
for name in ("5MB", "50MB"):
    median = medians(f"json-{name}")
    ours, theirs = median["nettoyer json"], median["jq ."]
    print(f"| {name} | {ours * 1000:.1f} | {theirs * 1000:.1f} | {theirs / ours:.2f} |")
PY

# peak_kib COMMAND...: the peak resident set of COMMAND in KiB.
peak_kib() {
  local report
  report=$(mktemp)
  /usr/bin/time -v -o "$report" "$@" >/dev/null
  awk -F': ' '/Maximum resident set size/ {print $2}' "$report"
  rm -f "$report"
}

baseline=$(peak_kib "$tool" --version)
{
  echo "Peak resident memory of one clean (KiB); \`nettoyer --version\` alone peaks at $baseline KiB."
  echo
  echo "| session | text bytes | nettoyer peak | peak / text | (peak - baseline) / text | Python peak / text |"
  echo "|---|---|---|---|---|---|"
  for name in 100KiB 1MiB 5MB 5MB-pinned 50MB; do
    file=$work/session-$name
    [ -f "$file.python.mozlz4" ] || cp "$file.mozlz4" "$file.python.mozlz4"
    ours=$(peak_kib "$tool" clean "$file.mozlz4")
    theirs=$(peak_kib "$python" bench/clean_session.py --any-size "$file.python.mozlz4")
    text=$(stat -c %s "$file.mozlz4.decompress.txt")
    awk -v n="$name" -v t="$text" -v o="$ours" -v p="$theirs" -v b="$baseline" 'BEGIN {
      printf "| %s | %d | %d | %.2f | %.2f | %.2f |\n", n, t, o, o * 1024 / t, (o - b) * 1024 / t, p * 1024 / t }'
  done
  echo
  echo "| text | nettoyer json peak | peak / text | jq . peak | jq peak / text |"
  echo "|---|---|---|---|---|"
  for name in 5MB 50MB; do
    text=$work/session-$name.json
    ours=$(peak_kib "$tool" json "$text")
    theirs=$(peak_kib jq . "$text")
    awk -v n="$name" -v t="$(stat -c %s "$text")" -v o="$ours" -v p="$theirs" 'BEGIN {
      printf "| %s | %d | %.2f | %d | %.2f |\n", n, o, o * 1024 / t, p, p * 1024 / t }'
  done
} | tee "$build/compare-memory.md"
