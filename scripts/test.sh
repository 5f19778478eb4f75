#!/usr/bin/env bash
# Installs what the tests need, builds and runs every test, stage by stage:
# the layer check, the unit and end-to-end suite, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer and under memcheck, a short
# run of each fuzzer, a smoke run of the benchmarks, and the 32-bit Windows
# DLL under Wine.
#
# Each stage's output (compiler, ctest, fuzzer, benchmark and apt lines)
# goes to its log, build-logs/STAGE.log; the terminal shows one line per
# stage, the end of the log of a stage that failed, and a summary. The last
# line, "N passed, N failed", adds up the ctest counts of the suites; the
# exit status is 1 when any stage failed.
#
#   bash scripts/test.sh
#   NETTOYER_JOBS=6 bash scripts/test.sh     fewer parallel jobs than cores
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/install.sh

export NETTOYER_JOBS=${NETTOYER_JOBS:-$(nproc)}
jobs=$NETTOYER_JOBS
logs=build-logs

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
# leak, with the uninstrumented build of the unit stage.
memcheck() {
  local status=0 t
  for t in Export_test CleaningRun_test Faults_test; do
    valgrind -q --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite,indirect \
      "build/bin/$t" --gtest_brief=1 || status=1
  done
  return $status
}

# plan ID GROUPS NAME COMMAND...: a stage, logged to build-logs/ID.log, that
# needs the package groups GROUPS (a space-separated list, maybe empty).
ids=() groups=() names=() commands=()
plan() {
  ids+=("$1") groups+=("$2") names+=("$3")
  shift 3
  commands+=("$(printf '%q ' "$@")")
}

install_planned() {
  local wanted
  wanted=$(printf '%s\n' "${groups[@]}" | tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' ')
  echo "groups: base $wanted"
  install_groups $wanted
}

[ -f scripts/check-layers.sh ] &&
  plan layers "" "layer check: OS headers and platform #if only in platform/" bash scripts/check-layers.sh
plan packages "" "Debian packages the stages need" install_planned
plan unit test "unit and end-to-end tests" unit
plan sanitized test "the suite under ASan and UBSan" sanitized
plan memcheck test "memcheck of the end-to-end tests" memcheck
[ -f fuzz/run.sh ] && plan fuzz test "fuzzers, 30 s each" bash fuzz/run.sh 30
[ -f bench/run.sh ] && plan bench test "benchmarks run once (no speed asserted)" bash bench/run.sh --smoke
[ -f scripts/build-windows.sh ] &&
  plan windows "windows wine" "Windows DLL under Wine" bash scripts/build-windows.sh --test

duration() {
  local s=$1
  if ((s < 60)); then echo "$s s"; else echo "$((s / 60)) min $((s % 60)) s"; fi
}

# The "P% tests passed, F tests failed out of T" lines of ctest in FILE...,
# as "passed failed" summed over them.
ctest_counts() {
  sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$@" 2>/dev/null |
    awk '{ failed += $1; passed += $2 - $1 } END { print passed + 0, failed + 0 }'
}

# What a failed stage's log shows: ctest's list of failed tests when it is
# not among the last 60 lines, then those lines.
show_failure() {
  local log=$1 total at
  total=$(wc -l <"$log")
  at=$(grep -n -m1 '^The following tests FAILED:' "$log" | cut -d: -f1)
  echo "    log: $log"
  if [ -n "$at" ] && ((total - at >= 60)); then
    awk -v at="$at" 'NR == at { print; next } NR > at { if (!/^[ \t]/) exit; print }' "$log" |
      sed 's/^/    /'
  fi
  echo "    --- the last 60 lines of $log"
  tail -n 60 "$log" | sed 's/^/    /'
  echo "    ---"
}

results=() times=()
run_stage() {  # run_stage INDEX
  local i=$1 log=$logs/${ids[$1]}.log start status=0 tests
  printf '[%d/%d] %s ... ' $((i + 1)) ${#ids[@]} "${names[i]}"
  start=$SECONDS
  eval "${commands[i]}" >"$log" 2>&1 </dev/null || status=$?
  times[i]=$((SECONDS - start))
  tests=$(ctest_counts "$log")
  if ((status == 0)); then
    results[i]=ok
    [ "$tests" = "0 0" ] && tests="" || tests=", ${tests% *} tests"
    echo "ok$tests ($(duration "${times[i]}"))"
  else
    results[i]=FAILED
    echo "FAILED ($(duration "${times[i]}"))"
    show_failure "$log"
  fi
}

rm -rf "$logs" && mkdir -p "$logs"
echo "nettoyer: ${#ids[@]} stages, $jobs parallel jobs; each stage's output goes to $logs/"
begin=$SECONDS
# Without the packages no later stage can pass; they are not run.
blocked=false
for i in "${!ids[@]}"; do
  if $blocked; then
    results[i]="not run" times[i]=""
    continue
  fi
  run_stage "$i"
  [ "${ids[i]}" = packages ] && [ "${results[i]}" = FAILED ] && blocked=true
done

echo
printf '%-62s %-8s %s\n' stage result time
failed=()
for i in "${!ids[@]}"; do
  time=""
  [ -n "${times[i]}" ] && time=$(duration "${times[i]}")
  printf '%-62s %-8s %s\n' "${names[i]}" "${results[i]}" "$time"
  [ "${results[i]}" = ok ] || failed+=("${names[i]}")
done
echo "total: $(duration $((SECONDS - begin)))"
echo
read -r passed failures < <(ctest_counts "$logs"/*.log)
if ((${#failed[@]})); then
  echo "${#failed[@]} of ${#ids[@]} stages did not pass: $(printf '%s; ' "${failed[@]}" | sed 's/; $//')"
else
  echo "all ${#ids[@]} stages passed"
fi
echo "$passed passed, $failures failed"
((${#failed[@]} == 0))
