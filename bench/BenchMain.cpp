// nettoyer_bench: parse, write and whole-run benchmarks, side by side with
// their references. Inputs come from the directory named by
// NETTOYER_BENCH_DATA (bench/run.sh generates it).
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include "bench/BenchInputs.h"
#include "bench/Benchmarks.h"

namespace {

using namespace nettoyer::bench;

// Without inputs the binary still runs and says why it measured nothing,
// so that a forgotten data directory is a visible skip and not a crash.
void register_missing_inputs(const std::string& why) {
    std::cerr << "nettoyer_bench: " << why << "; bench/run.sh generates the inputs\n";
    const std::string message = why;
    benchmark::RegisterBenchmark("inputs_missing",
                                 [message](benchmark::State& state) { state.SkipWithError(message.c_str()); });
}

void register_all() {
    const auto dir = bench_data_dir();
    if (!dir) {
        register_missing_inputs(std::string(kDataVariable) + " does not name a directory of inputs");
        return;
    }
    const auto inputs = list_inputs(*dir);
    if (inputs.empty()) {
        register_missing_inputs("no session-*.json, wide-root-*.json or long-tabs-*.json in " + dir->string());
        return;
    }
    register_parse_benchmarks(inputs);
    register_write_benchmarks(inputs);
    register_run_benchmarks(inputs);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    register_all();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
