// The benchmark families of nettoyer_bench, each registered for the inputs
// it measures.
#pragma once

#include <vector>

#include "bench/BenchInputs.h"

namespace nettoyer::bench {

// Parse/<parser>/<session>: our ParseText, RapidJSON's DOM parse and
// simdjson's DOM parse of the same session text.
void register_parse_benchmarks(const std::vector<BenchInput>& inputs);

// Write/<writer>/<session>: our indented and compact writers and
// RapidJSON's pretty and compact writers, each on the session document as
// its own parser built it.
void register_write_benchmarks(const std::vector<BenchInput>& inputs);

// Run/floor/<input> and Run/whole/<input>: the file and codec steps of a
// run with no JSON work, and the whole run of the export, on the same
// source container.
void register_run_benchmarks(const std::vector<BenchInput>& inputs);

}  // namespace nettoyer::bench
