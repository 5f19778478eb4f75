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
cmake --build build-fuzz -j"$(nproc)" --target $(printf '%s_fuzz ' "${names[@]}")

status=0
for name in "${names[@]}"; do
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  [ -d fuzz/corpus/$name ] && cp -n fuzz/corpus/$name/* "$work"/ 2>/dev/null || true
  echo "--- $name for ${seconds}s"
  if ! build-fuzz/bin/${name}_fuzz -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/ "$work" 2>build-fuzz/$name.log; then
    tail -n 40 build-fuzz/$name.log
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' build-fuzz/$name.log | tail -n 2 || true
done
exit $status
