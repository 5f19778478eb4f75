#!/usr/bin/env bash
# Builds the fuzzers with clang (ASan + UBSan + libFuzzer) into build-fuzz
# and runs each for SECONDS (default 30) on a copy of its seed corpus:
# every fuzz/<Name>_fuzz.cpp, or the names given. A run without a fault
# then merges into fuzz/corpus/<Name>/ the inputs it found that reach
# code the corpus did not (libFuzzer's -merge=1), so that the corpus every
# build replays grows; they are there to be committed.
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
limits=(-max_len=65536 -rss_limit_mb=4096)
status=0
for name in "${names[@]}"; do
  fuzzer=build-fuzz/bin/${name}_fuzz
  corpus=fuzz/corpus/$name
  work=build-fuzz/corpus/$name
  log=build-fuzz/$name.log
  mkdir -p "$work" "$corpus"
  cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  if "$fuzzer" -max_total_time="$seconds" "${limits[@]}" \
       -print_final_stats=1 -artifact_prefix=build-fuzz/ "$work" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    before=$(find "$corpus" -type f | wc -l)
    if "$fuzzer" -merge=1 "${limits[@]}" "$corpus" "$work" >>"$log" 2>&1; then
      kept=$(($(find "$corpus" -type f | wc -l) - before))
      echo "$name: ${runs:-?} inputs in ${seconds} s, no fault; $kept new in $corpus (log: $log)"
    else
      echo "$name: ${runs:-?} inputs in ${seconds} s, no fault, but the merge into $corpus FAILED (log: $log)"
      status=1
    fi
  else
    echo "$name: FAILED (log: $log); its last 40 lines:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
