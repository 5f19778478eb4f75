#!/usr/bin/env bash
# Generates the benchmark inputs, builds nettoyer_bench (Release) in
# build-bench and runs it. The figures go to the terminal (for --smoke to
# build-bench/bench-smoke.log), as JSON to build-bench/bench-results.json
# (bench-smoke.json for --smoke), and as ratio tables through
# bench/summarize.py, which fails the script when a benchmark reported an
# error.
#   bash bench/run.sh                          every input, default timing
#   bash bench/run.sh --smoke                  the 100 KiB session and small scaling
#                                              documents, 0.01 s per benchmark (CI;
#                                              no time is asserted)
#   bash bench/run.sh --benchmark_filter=Parse further arguments go to the binary
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
build=build-bench
seed=7

smoke=0
if [ "${1:-}" = --smoke ]; then smoke=1; shift; fi
if ((smoke)); then
  data=$build/bench-data-smoke
  sessions=(100KiB:100KiB)
  counts=(1000)
  timing=(--benchmark_min_time=0.01)
  out=$build/bench-smoke.json
else
  data=$build/bench-data
  # name:size; the largest stays just under the 5,242,880 bytes a run loads.
  sessions=(100KiB:100KiB 1MiB:1MiB 2MiB:2MiB 4MiB:4MiB 5MB:5000000)
  counts=(25000 50000 100000)
  timing=()
  out=$build/bench-results.json
fi

# fresh FILE SOURCES...: whether FILE exists and is newer than every source.
fresh() {
  local file=$1; shift
  [ -f "$file" ] || return 1
  for source in "$@"; do [ "$file" -nt "$source" ] || return 1; done
}

mkdir -p "$data"
for entry in "${sessions[@]}"; do
  name=${entry%%:*} size=${entry#*:}
  file=$data/session-$name.json
  fresh "$file" examples/generate_session.py ||
    "$python" examples/generate_session.py --size "$size" --seed "$seed" --format json -o "$file"
done
base=$data/session-100KiB.json
fresh "$data/long-tabs-${counts[-1]}.json" "$base" bench/make_scaling_inputs.py ||
  "$python" bench/make_scaling_inputs.py --base "$base" --counts "${counts[@]}" -o "$data"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNETTOYER_BUILD_BENCHMARKS=ON -DNETTOYER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${NETTOYER_JOBS:-$(nproc)}" --target nettoyer_bench

measure() {
  NETTOYER_BENCH_DATA=$data "$build/bin/nettoyer_bench" "${timing[@]}" \
    --benchmark_out="$out" --benchmark_out_format=json "$@" || return
  echo
  "$python" bench/summarize.py "$out"
}

if ((smoke)); then
  # Figures from 0.01 s per benchmark mean nothing: the smoke run checks that
  # every benchmark completes, and keeps its figures and the library's
  # warnings out of sight, in the log.
  log=$build/bench-smoke.log
  echo "benchmark smoke run: checks that every benchmark completes; asserts no speed"
  if measure "$@" >"$log" 2>&1; then
    echo "every benchmark completed (figures: $log)"
  else
    echo "a benchmark failed or reported an error (log: $log); its last 40 lines:"
    tail -n 40 "$log"
    exit 1
  fi
else
  measure "$@"
fi
