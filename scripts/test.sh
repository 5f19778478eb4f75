#!/usr/bin/env bash
# Installs what the tests need, builds and runs every test, stage by stage:
# the layer check, the unit and end-to-end suite, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer and under memcheck, the
# library and the tool under clang's strict warnings, a short run of each
# fuzzer, a smoke run of the benchmarks, the Windows DLLs of
# both widths and their zips under Wine, and the Debian, RPM and Arch
# packages.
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
cd "$(dirname "$0")/.." || exit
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

# The library and the tool under clang's -Wshadow and -Wconversion, as
# errors, so that they stay at no warning; unoptimised, for speed.
strict() {
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Debug -DNETTOYER_BUILD_TESTS=OFF \
        -DNETTOYER_STRICT_WARNINGS=ON &&
  cmake --build build-clang -j"$jobs"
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
  mapfile -t wanted < <(printf '%s\n' "${groups[@]}" | tr ' ' '\n' | sed '/^$/d' | sort -u)
  echo "groups: base ${wanted[*]}"
  install_groups "${wanted[@]}"
}

[ -f scripts/check-layers.sh ] &&
  plan layers "" "layer check (OS calls only in platform/)" bash scripts/check-layers.sh
plan packages "" "Debian packages the stages need" install_planned
plan unit "test browser" "unit and end-to-end tests" unit
plan sanitized "test browser" "the suite under ASan and UBSan" sanitized
plan memcheck test "memcheck of the end-to-end tests" memcheck
plan strict test "clang -Wshadow -Wconversion on the library and the tool" strict
[ -f fuzz/run.sh ] && plan fuzz test "fuzzers, 30 s each" bash fuzz/run.sh 30
[ -f bench/run.sh ] && plan bench test "benchmarks run once (no speed asserted)" bash bench/run.sh --smoke
[ -f scripts/build-windows.sh ] &&
  plan windows "windows wine" "Windows DLLs and zips, 32- and 64-bit, under Wine" bash scripts/build-windows.sh --test
# The packages are made from a copy of the tree in a folder of mode 0700,
# as from a clone in root's home: what runs as another user must start
# elsewhere. The RPM and Arch packages install their own groups (rpm,
# arch) in the stage, so that a system without them skips them, saying
# why in the log.
plan package packaging "Debian, RPM and Arch packages from a 0700 folder: checked, installed, used, removed" \
  bash tests/packaging/closed_folder_package.sh --test --rpm --arch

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

# The tests ctest reports as skipped in FILE..., one "name" a line.
skipped_tests() {
  sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$@" 2>/dev/null
}

indent() { sed 's/^/    /'; }

# The output ctest kept of each failed test in FILE (--output-on-failure
# puts it right after the test's result line), at most 40 lines a test.
failed_test_outputs() {
  awk '/Test +#[0-9]+: .*\*\*\*/ { on = 1; n = 0; print; next }
       on && (/^ +Start +[0-9]+:/ || /^ *[0-9]+\/[0-9]+ Test +#/ || /tests passed, /) { on = 0 }
       on && ++n <= 40 { print }
       on && n == 41 { print "[... more of this test in the log]" }' "$1"
}

# What a failed stage's log shows: for failed ctest tests, their output and
# ctest's list of them; otherwise the first error lines, when they are
# further up, and the last 60 lines.
show_failure() {
  local log=$1 errors
  echo "    log: $log"
  if grep -q '^The following tests FAILED:' "$log"; then
    failed_test_outputs "$log" | indent
    awk '/tests passed, .* failed out of/ { print }
         /^The following tests FAILED:/ { on = 1; print; next }
         on && /^[ \t]/ { print; next }
         { on = 0 }' "$log" | indent
  else
    errors=$(head -n -60 "$log" | grep -m 10 -E ': (fatal )?error:|ERROR: AddressSanitizer|runtime error:|^==[0-9]+== ')
    [ -n "$errors" ] && { echo "    --- the first error lines"; indent <<<"$errors"; }
    echo "    --- the last 60 lines"
    tail -n 60 "$log" | indent
  fi
  echo "    ---"
}

# Per stage: ok, FAILED or "not run"; seconds; ctest's "passed failed".
results=() times=() tests=()
run_stage() {  # run_stage INDEX
  local i=$1 log=$logs/${ids[$1]}.log start status=0 shown="" skips
  printf '[%d/%d] %s ... ' $((i + 1)) ${#ids[@]} "${names[i]}"
  start=$SECONDS
  eval "${commands[i]}" >"$log" 2>&1 </dev/null || status=$?
  times[i]=$((SECONDS - start))
  tests[i]=$(ctest_counts "$log")
  [ "${tests[i]}" = "0 0" ] && tests[i]=""
  if ((status == 0)); then
    results[i]=ok
    [ -n "${tests[i]}" ] && shown=", ${tests[i]% *} tests"
    skips=$(skipped_tests "$log" | wc -l)
    ((skips > 0)) && shown="$shown, $skips SKIPPED"
    echo "ok$shown ($(duration "${times[i]}"))"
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
    results[i]="not run" times[i]="" tests[i]=""
    continue
  fi
  run_stage "$i"
  [ "${ids[i]}" = packages ] && [ "${results[i]}" = FAILED ] && blocked=true
done

# The table: stage, result, ctest's count where the stage ran ctest (with
# the failures when there were any), time, log.
width=5
for name in "${names[@]}"; do ((${#name} > width)) && width=${#name}; done
row() { printf "%-${width}s  %-7s  %-20s  %-10s  %s\n" "$@"; }
echo
row stage result "ctest tests" time log
row "$(printf '%*s' "$width" '' | tr ' ' -)" ------ ----------- ---- ---
failed=()
for i in "${!ids[@]}"; do
  count="" time="" log=$logs/${ids[i]}.log
  case "${tests[i]}" in
    "") ;;
    *" 0") count=${tests[i]% *} ;;
    *) count="${tests[i]% *} passed, ${tests[i]#* } failed" ;;
  esac
  [ -n "${times[i]}" ] && time=$(duration "${times[i]}")
  [ -f "$log" ] || log=""
  row "${names[i]}" "${results[i]}" "$count" "$time" "$log"
  case "${results[i]}" in
    FAILED) failed+=("${names[i]}") ;;
    "not run") failed+=("${names[i]} (not run)") ;;
  esac
done
row total "" "" "$(duration $((SECONDS - begin)))"
echo
read -r passed failures < <(ctest_counts "$logs"/*.log)
if ((${#failed[@]})); then
  echo "${#failed[@]} of ${#ids[@]} stages did not pass:"
  printf '  %s\n' "${failed[@]}"
else
  echo "all ${#ids[@]} stages passed"
fi
# A skipped test is counted by ctest among the passed ones; here it is
# told apart, loudly, with its name and the stage whose log says why.
skipped=0
for i in "${!ids[@]}"; do
  while IFS= read -r test; do
    ((skipped == 0)) && echo "SKIPPED tests (the reason is in the log):"
    echo "  SKIPPED: $test (${names[i]}, $logs/${ids[i]}.log)"
    skipped=$((skipped + 1))
  done < <(skipped_tests "$logs/${ids[i]}.log")
done
if ((skipped > 0)); then
  echo "$((passed - skipped)) passed, $failures failed, $skipped skipped"
else
  echo "$passed passed, $failures failed"
fi
((${#failed[@]} == 0))
