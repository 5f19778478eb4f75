#!/usr/bin/env bash
# Builds the fuzzers with clang (ASan + UBSan + libFuzzer) into build-fuzz
# and runs each for SECONDS (default 30) on a copy of its seed corpus:
# every fuzz/<Name>_fuzz.cpp, or the names given.
#   bash fuzz/run.sh 600          ten minutes each
#   bash fuzz/run.sh 30 ParseText only that fuzzer
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}; shift || true
names=("$@")
if ((${#names[@]} == 0)); then
  for source in fuzz/*_fuzz.cpp; do names+=("$(basename "$source" _fuzz.cpp)"); done
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNETTOYER_BUILD_FUZZERS=ON -DNETTOYER_SANITIZE=ON -DNETTOYER_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"${NETTOYER_JOBS:-$(nproc)}" --target $(printf '%s_fuzz ' "${names[@]}")

# Everything a fuzzer prints goes to its log: the library's diagnostic line
# on standard output (inputs that ask for more memory than can be had are
# common here) as well as libFuzzer's progress on standard error.
status=0
for name in "${names[@]}"; do
  work=build-fuzz/corpus/$name
  log=build-fuzz/$name.log
  mkdir -p "$work"
  [ -d "fuzz/corpus/$name" ] && cp -n "fuzz/corpus/$name"/* "$work"/ 2>/dev/null || true
  if "build-fuzz/bin/${name}_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
       -print_final_stats=1 -artifact_prefix=build-fuzz/ "$work" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "$name: ${runs:-?} inputs in ${seconds} s, no fault (log: $log)"
  else
    echo "$name: FAILED (log: $log); its last 40 lines:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
