#!/usr/bin/python3
"""Turns the JSON output of nettoyer_bench into the ratios bench/README.md
quotes, as Markdown tables, and fails (status 1) when any benchmark reported
an error, so that a smoke run catches a run that no longer completes.

  summarize.py RESULTS.json
"""
import json
import sys

TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def split_name(name):
    """("Run", "whole", "session-1MiB") from "Run/whole/session-1MiB/real_time"."""
    parts = [part for part in name.split("/") if part != "real_time"]
    return tuple(parts) if len(parts) == 3 else None


def load(path):
    """Seconds per iteration by (family, variant, input), the medians when
    the run had repetitions; bytes of input text by input; the errors
    reported."""
    with open(path) as results:
        runs = json.load(results)["benchmarks"]
    has_medians = any(run.get("aggregate_name") == "median" for run in runs)
    seconds, sizes, errors = {}, {}, []
    for run in runs:
        if run.get("error_occurred"):
            errors.append("%s: %s" % (run["name"], run.get("error_message", "")))
            continue
        if has_medians != (run.get("aggregate_name") == "median"):
            continue
        key = split_name(run.get("run_name", run["name"]))
        if key:
            value = run["real_time"] * TO_SECONDS[run.get("time_unit", "ns")]
            seconds[key] = min(value, seconds.get(key, value))
            sizes[key[2]] = run.get("bytes_per_second", 0) * value
    return seconds, sizes, errors


def inputs_of(seconds, family, variant):
    return [key[2] for key in seconds if key[:2] == (family, variant)]


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def ratio_rows(seconds, family, ours, theirs):
    """Speed of `ours` as a fraction of `theirs` (theirs' time / ours' time)."""
    rows = []
    for name in inputs_of(seconds, family, ours):
        mine, other = seconds[(family, ours, name)], seconds.get((family, theirs, name))
        if other:
            rows.append([name, "%.4g" % (mine * 1e3), "%.4g" % (other * 1e3), "%.2f" % (other / mine)])
    return rows


def run_rows(seconds, sizes):
    rows = []
    for name in inputs_of(seconds, "Run", "whole"):
        whole, floor = seconds[("Run", "whole", name)], seconds.get(("Run", "floor", name))
        if floor and sizes.get(name):
            rows.append([name, "%d" % round(sizes[name]), "%.4g" % (whole * 1e3), "%.4g" % (floor * 1e3),
                         "%.2f" % (whole / floor), "%.2f" % (whole * 1e9 / sizes[name])])
    return rows


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: summarize.py RESULTS.json")
    seconds, sizes, errors = load(sys.argv[1])
    sections = [
        ("Parse: our ParseText against RapidJSON's DOM parse (speed ratio, target >= 0.8)",
         ["input", "ours ms", "RapidJSON ms", "ours / RapidJSON"], ratio_rows(seconds, "Parse", "ours", "rapidjson")),
        ("Parse: our ParseText against simdjson's DOM parse (upper reference)",
         ["input", "ours ms", "simdjson ms", "ours / simdjson"], ratio_rows(seconds, "Parse", "ours", "simdjson")),
        ("Parse: the run's projection against RapidJSON's DOM parse (speed ratio)",
         ["input", "projection ms", "RapidJSON ms", "projection / RapidJSON"],
         ratio_rows(seconds, "Parse", "projection", "rapidjson")),
        ("Write: GenerateIndentedText against RapidJSON's PrettyWriter (speed ratio, target >= 0.5)",
         ["input", "ours ms", "RapidJSON ms", "ours / RapidJSON"],
         ratio_rows(seconds, "Write", "ours_indented", "rapidjson_pretty")),
        ("Write: GenerateText against RapidJSON's Writer (speed ratio)",
         ["input", "ours ms", "RapidJSON ms", "ours / RapidJSON"],
         ratio_rows(seconds, "Write", "ours_compact", "rapidjson_compact")),
        ("Run: the export's whole run against the floor (time ratio, target <= 1.5 on 1 MiB and 5 MB);"
         " a constant time per byte across the sizes of one kind means a linear cost",
         ["input", "text bytes", "whole ms", "floor ms", "whole / floor", "whole ns per byte"],
         run_rows(seconds, sizes)),
    ]
    for title, header, rows in sections:
        if rows:
            print("%s\n\n%s\n" % (title, table(header, rows)))
    if errors:
        print("Benchmarks that reported an error:\n" + "\n".join("  " + error for error in errors))
        sys.exit(1)


if __name__ == "__main__":
    main()
