#!/usr/bin/env bash
# The tool as a whole process against the Python script people write today
# (bench/clean_session.py: python3-lz4 and the json module), and the peak
# memory of a clean for each session size.
#   bash bench/compare_tool.sh
# Builds `nettoyer` (Release) in build-bench, generates mozLz4 sessions of
# about 100 KiB, 1 MiB and 5 MB of text into build-bench/compare, times
# both cleaners with hyperfine on the 5 MB session (build-bench/compare-
# hyperfine.json and .md), then measures the peak resident memory with
# /usr/bin/time -v (build-bench/compare-memory.md).
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
build=build-bench
work=$build/compare
seed=7
sessions=(100KiB:100KiB 1MiB:1MiB 5MB:5000000)

command -v hyperfine >/dev/null || { echo "compare_tool: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
if [ ! -x /usr/bin/time ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q time
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNETTOYER_BUILD_BENCHMARKS=ON -DNETTOYER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target nettoyer_cli
tool=$build/bin/nettoyer

# Each cleaner gets its own copy of a session, so neither reads the
# other's sibling files.
mkdir -p "$work"
for entry in "${sessions[@]}"; do
  name=${entry%%:*} size=${entry#*:}
  "$python" examples/generate_session.py --size "$size" --seed "$seed" --format mozlz4 -o "$work/session-$name.mozlz4"
  cp "$work/session-$name.mozlz4" "$work/session-$name.python.mozlz4"
done

# check_clean LABEL FILE COMMAND...: runs COMMAND once and fails unless it
# left the packed result beside FILE.
check_clean() {
  local label=$1 file=$2; shift 2
  rm -f "$file".decompress.txt "$file".decompress.delete.txt "$file".compress.txt
  "$@" >/dev/null
  [ -s "$file.compress.txt" ] || { echo "compare_tool: $label did not complete on $file" >&2; exit 1; }
}

big=$work/session-5MB
check_clean nettoyer "$big.mozlz4" "$tool" clean "$big.mozlz4"
check_clean python "$big.python.mozlz4" "$python" bench/clean_session.py "$big.python.mozlz4"
hyperfine --warmup 3 --min-runs 20 \
  --export-json "$build/compare-hyperfine.json" --export-markdown "$build/compare-hyperfine.md" \
  -n "nettoyer clean" "$tool clean $big.mozlz4" \
  -n "clean_session.py" "$python bench/clean_session.py $big.python.mozlz4"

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
