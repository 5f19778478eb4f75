// The inputs of the benchmarks: JSON texts in the directory that the
// environment variable NETTOYER_BENCH_DATA names, which bench/run.sh fills.
// Each file is one input, named after the file without ".json":
//   session-<size>.json    sessions from examples/generate_session.py
//   wide-root-<n>.json     a session whose root holds n further members
//   long-tabs-<n>.json     a session whose first window holds n tabs
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nettoyer::bench {

inline constexpr const char* kDataVariable = "NETTOYER_BENCH_DATA";

enum class InputKind { Session, WideRoot, LongTabs };

struct BenchInput {
    std::string name;  // the file name without ".json"
    InputKind kind;
    std::filesystem::path path;
    std::uintmax_t size;  // bytes of JSON text
};

// The directory that NETTOYER_BENCH_DATA names, or nothing when the
// variable is unset or names no directory.
std::optional<std::filesystem::path> bench_data_dir();

// The inputs found in `dir`, sessions first and then the scaling
// documents, each kind by increasing size. Files of other names are not
// inputs.
std::vector<BenchInput> list_inputs(const std::filesystem::path& dir);

// A benchmark body for one input.
using InputBody = std::function<void(benchmark::State&, const BenchInput&)>;

// Registers `body` as "<family>/<variant>/<input name>" for every input of
// kind `kind`, timed by the wall clock in milliseconds. A body that raises
// is reported as skipped, with the error's message.
void register_for_each(const std::vector<BenchInput>& inputs, InputKind kind, const std::string& family,
                       const std::string& variant, const InputBody& body);

// Every input of every kind.
void register_for_all(const std::vector<BenchInput>& inputs, const std::string& family,
                      const std::string& variant, const InputBody& body);

// Reports the bytes of `input` as processed by each iteration, so that
// the figures read as throughput and a linear cost as constant bytes/s.
void count_input_bytes(benchmark::State& state, const BenchInput& input);

}  // namespace nettoyer::bench
