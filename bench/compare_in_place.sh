#!/usr/bin/env bash
# What choosing the file costs a clean in place: `nettoyer start` with a
# stand-in browser (/bin/true) and `clean --profile p --in-place` against
# `clean --in-place FILE` on the same 5 MB session, and that clean against
# the in-place floor (nettoyer_floor --in-place: read, unpack, pack the
# kept text and a durable replace keeping the original as FILE.bak), and
# that floor with the least JSON work of a clean between its steps (the
# tree-less in-place floor: the text read through the grammar, the kept
# text written again from its text).
#   bash bench/compare_in_place.sh
# Builds `nettoyer` and the floor program (Release) in build-bench,
# generates the session (seed 7) into build-bench/in-place, and times the
# four with hyperfine twice, the second time in the reverse order, each
# run on its own copy of the session restored before it (no FILE.bak
# beside it, whose comparison with the source would be a read of its
# own). The medians of wall time and the means of CPU time (user and
# system) of both passes, and the median of the peak resident memory of
# five runs of each (/usr/bin/time -v), go to
# build-bench/in-place-ratios.md.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
build=build-bench
work=$PWD/$build/in-place

source scripts/lib/install.sh
install_groups bench

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNETTOYER_BUILD_BENCHMARKS=ON -DNETTOYER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${NETTOYER_JOBS:-$(nproc)}" --target nettoyer_cli nettoyer_floor
tool=$PWD/$build/bin/nettoyer
floor=$PWD/$build/bin/nettoyer_floor

rm -rf "$work"
mkdir -p "$work"
export HOME=$work/home
unset XDG_CONFIG_HOME
root=$HOME/.mozilla/firefox
mkdir -p "$root/p" "$root/s" "$work/file" "$work/floor"
printf '[Profile0]\nName=p\nIsRelative=1\nPath=p\n\n[Profile1]\nName=s\nIsRelative=1\nPath=s\nDefault=1\n' \
  >"$root/profiles.ini"
original=$work/original.mozlz4
"$python" examples/generate_session.py --size 5000000 --seed 7 --format mozlz4 -o "$original"
# The floor packs what a real clean kept of the same bytes.
cp "$original" "$work/floor/session.mozlz4"
"$tool" clean "$work/floor/session.mozlz4" >/dev/null

# Each command with the copy it cleans: "LABEL|COPY|COMMAND".
cases=(
  "clean --in-place FILE|$work/file/session.mozlz4|$tool clean --in-place $work/file/session.mozlz4"
  "clean --profile --in-place|$root/p/sessionstore.jsonlz4|$tool clean --profile p --in-place"
  "start --program /bin/true|$root/s/sessionstore.jsonlz4|$tool start --program /bin/true"
  "in-place floor|$work/floor/session.mozlz4|$floor --tuned --in-place $work/floor/session.mozlz4"
  "tree-less in-place floor|$work/floor/session.mozlz4|$floor --tuned --in-place --reformat $work/floor/session.mozlz4"
)
# The copy restored, as hyperfine -N runs it (split into words, no shell).
restore_of() { echo "sh -c 'cp $original $1 && rm -f $1.bak'"; }

pass() {
  local out=$1; shift
  local args=()
  for entry in "$@"; do
    IFS='|' read -r label copy command <<<"$entry"
    args+=(--prepare "$(restore_of "$copy")" -n "$label" "$command")
  done
  hyperfine -N --warmup 3 --min-runs 30 --export-json "$out" "${args[@]}" >/dev/null
}
reversed=()
for entry in "${cases[@]}"; do reversed=("$entry" "${reversed[@]}"); done
pass "$build/in-place-hyperfine-1.json" "${cases[@]}"
pass "$build/in-place-hyperfine-2.json" "${reversed[@]}"

# peak_kib COPY COMMAND...: the peak resident set of COMMAND in KiB, run on
# a fresh copy.
peak_kib() {
  local report
  report=$(mktemp)
  cp "$original" "$1" && rm -f "$1.bak"
  shift
  /usr/bin/time -v -o "$report" "$@" >/dev/null
  awk -F': ' '/Maximum resident set size/ {print $2}' "$report"
  rm -f "$report"
}
peaks=()
for entry in "${cases[@]}"; do
  IFS='|' read -r label copy command <<<"$entry"
  runs=()
  # shellcheck disable=SC2086  # the command's words are split as written
  for _ in 1 2 3 4 5; do runs+=("$(peak_kib "$copy" $command)"); done
  peaks+=("$label=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p)")
done

"$python" - "$build" "${peaks[@]}" <<'PY' | tee "$build/in-place-ratios.md"
import json, statistics, sys

wall, cpu = {}, {}
for run in (1, 2):
    with open(f"{sys.argv[1]}/in-place-hyperfine-{run}.json") as f:
        for r in json.load(f)["results"]:
            wall.setdefault(r["command"], []).extend(r["times"])
            cpu.setdefault(r["command"], []).extend([r["user"] + r["system"]] * len(r["times"]))
peak = dict(entry.split("=", 1) for entry in sys.argv[2:])
base = "clean --in-place FILE"
print("| command | wall ms (median) | CPU ms (mean) | peak KiB | wall / FILE | CPU / FILE | peak / FILE |")
print("|---|---|---|---|---|---|---|")
for command in wall:
    w, c, p = statistics.median(wall[command]), statistics.mean(cpu[command]), int(peak[command])
    bw, bc, bp = statistics.median(wall[base]), statistics.mean(cpu[base]), int(peak[base])
    print(f"| {command} | {w * 1000:.1f} | {c * 1000:.1f} | {p} | {w / bw:.3f} | {c / bc:.3f} | {p / bp:.3f} |")
floor = statistics.median(wall["in-place floor"])
print()
for command in (base, "tree-less in-place floor"):
    print(f"{command} / in-place floor (wall): {statistics.median(wall[command]) / floor:.3f}; "
          f"(CPU): {statistics.mean(cpu[command]) / statistics.mean(cpu['in-place floor']):.3f}")
PY
