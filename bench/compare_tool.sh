#!/usr/bin/env bash
# The tool as a whole process against the Python script people write today
# (bench/clean_session.py: python3-lz4 and the json module), and the peak
# memory of a clean for each session size.
#   bash bench/compare_tool.sh
# Builds `nettoyer` and the floor program (Release) in build-bench,
# generates mozLz4 sessions of about 100 KiB, 1 MiB and 5 MB of text into
# build-bench/compare, times the tool, the Python script and the floor
# (without and with the tool's allocator preparation) with hyperfine on the
# 1 MiB and 5 MB sessions (build-bench/compare-hyperfine-*.json and .md;
# medians and their ratios in build-bench/compare-ratios.md), then measures
# the peak resident memory with /usr/bin/time -v
# (build-bench/compare-memory.md).
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
build=build-bench
work=$build/compare
seed=7
sessions=(100KiB:100KiB 1MiB:1MiB 5MB:5000000)

source scripts/lib/install.sh
install_groups bench

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNETTOYER_BUILD_BENCHMARKS=ON -DNETTOYER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target nettoyer_cli nettoyer_floor
tool=$build/bin/nettoyer
floor=$build/bin/nettoyer_floor

# Each cleaner gets its own copy of a session, so none reads another's
# sibling files. The floor's copy is cleaned once by the tool first: the
# floor writes that cleaned text instead of making it.
mkdir -p "$work"
for entry in "${sessions[@]}"; do
  name=${entry%%:*} size=${entry#*:}
  "$python" examples/generate_session.py --size "$size" --seed "$seed" --format mozlz4 -o "$work/session-$name.mozlz4"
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

# The whole processes side by side, at 1 MiB and 5 MB: the tool, the
# Python recipe, and the floor without and with the allocator preparation.
for name in 1MiB 5MB; do
  file=$work/session-$name
  check_clean nettoyer "$file.mozlz4" "$tool" clean "$file.mozlz4"
  check_clean python "$file.python.mozlz4" "$python" bench/clean_session.py "$file.python.mozlz4"
  check_clean floor "$file.floor.mozlz4" "$tool" clean "$file.floor.mozlz4"
  hyperfine -N --warmup 3 --min-runs 30 \
    --export-json "$build/compare-hyperfine-$name.json" --export-markdown "$build/compare-hyperfine-$name.md" \
    -n "nettoyer clean" "$tool clean $file.mozlz4" \
    -n "clean_session.py" "$python bench/clean_session.py $file.python.mozlz4" \
    -n "floor" "$floor $file.floor.mozlz4" \
    -n "floor, tuned" "$floor --tuned $file.floor.mozlz4"
done
"$python" - "$build" <<'PY' | tee "$build/compare-ratios.md"
import json, sys
print("| session | nettoyer ms | Python / nettoyer | nettoyer / floor | nettoyer / tuned floor |")
print("|---|---|---|---|---|")
for name in ("1MiB", "5MB"):
    with open(f"{sys.argv[1]}/compare-hyperfine-{name}.json") as f:
        median = {r["command"]: r["median"] for r in json.load(f)["results"]}
    ours = median["nettoyer clean"]
    print(f"| {name} | {ours * 1000:.1f} | {median['clean_session.py'] / ours:.2f} | "
          f"{ours / median['floor']:.2f} | {ours / median['floor, tuned']:.2f} |")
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
  for entry in "${sessions[@]}"; do
    file=$work/session-${entry%%:*}
    ours=$(peak_kib "$tool" clean "$file.mozlz4")
    theirs=$(peak_kib "$python" bench/clean_session.py "$file.python.mozlz4")
    text=$(stat -c %s "$file.mozlz4.decompress.txt")
    awk -v n="${entry%%:*}" -v t="$text" -v o="$ours" -v p="$theirs" -v b="$baseline" 'BEGIN {
      printf "| %s | %d | %d | %.2f | %.2f | %.2f |\n", n, t, o, o * 1024 / t, (o - b) * 1024 / t, p * 1024 / t }'
  done
} | tee "$build/compare-memory.md"
