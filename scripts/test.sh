#!/usr/bin/env bash
# Installs what the tests need, builds from clean and runs every test:
# the unit and end-to-end suite, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, a short run of each fuzzer, a smoke run of the
# benchmarks, the 32-bit Windows DLL and its zip under Wine, and the
# Debian package.
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
failed=()
stage() {  # stage NAME COMMAND...
  local name=$1; shift
  echo "=== $name"
  if "$@"; then echo "=== $name: ok"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}

unit() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNETTOYER_BUILD_TESTS=ON \
        -DNETTOYER_BUILD_BENCHMARKS=ON &&
  cmake --build build -j"$jobs" &&
  ctest --test-dir build -j"$jobs" --output-on-failure
}

sanitized() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DNETTOYER_SANITIZE=ON &&
  cmake --build build-asan -j"$jobs" &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -j"$jobs" --output-on-failure
}

# The end-to-end programs under valgrind's memcheck: no invalid access, no
# leak, with the uninstrumented build.
memcheck() {
  local status=0
  for t in Export_test CleaningRun_test Faults_test; do
    valgrind -q --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite,indirect \
      "build/bin/$t" --gtest_brief=1 || status=1
  done
  return $status
}

bench_smoke() { bash bench/run.sh --smoke; }
fuzz_smoke() { bash fuzz/run.sh 30; }
windows() { bash scripts/build-windows.sh --test; }

# The Debian package, built, installed into a throwaway root, used there
# and removed.
debian_package() { bash scripts/package.sh --test; }

bash scripts/install-deps.sh base test || exit 1
stage "unit and end-to-end tests" unit
stage "sanitizer build of the suite" sanitized
stage "memcheck of the end-to-end tests" memcheck
[ -f bench/run.sh ] && stage "benchmark smoke run" bench_smoke
[ -f fuzz/run.sh ] && stage "fuzzers" fuzz_smoke
[ -f scripts/build-windows.sh ] && stage "Windows DLL under Wine" windows
stage "Debian package" debian_package

if ((${#failed[@]})); then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "all stages passed"
