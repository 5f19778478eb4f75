/*
 * Turns a directory of JSON files into Google Benchmark registrations. A file's prefix decides its
 * kind, and the sorted listing goes to the register functions, which share one helper. Registering
 * only stores a body with its input; the body runs later, under RunSpecifiedBenchmarks, so
 * registration has to come first.
 */
#include "bench/BenchInputs.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace nettoyer::bench {
namespace {

struct KindPrefix {
    std::string_view prefix;
    InputKind kind;
};

constexpr KindPrefix kKindPrefixes[] = {
    {"session-", InputKind::Session},
    {"wide-root-", InputKind::WideRoot},
    {"long-tabs-", InputKind::LongTabs},
};

std::optional<InputKind> kind_of(std::string_view stem) {
    for (const auto& [prefix, kind] : kKindPrefixes) {
        if (stem.starts_with(prefix)) return kind;
    }
    return std::nullopt;
}

void register_one(const BenchInput& input, const std::string& family, const std::string& variant,
                  const InputBody& body) {
    const std::string name = family + "/" + variant + "/" + input.name;
    // The lambda holds copies because it runs after this call has returned, when the caller's list
    // of inputs may be gone.
    benchmark::RegisterBenchmark(name.c_str(),
                                 [body, input](benchmark::State& state) {
                                     try {
                                         body(state, input);
                                     } catch (const std::exception& e) {
                                         // Caught per benchmark, so one failing input is reported
                                         // and the others still run.
                                         state.SkipWithError(e.what());
                                     }
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

std::optional<std::filesystem::path> bench_data_dir() {
    const char* value = std::getenv(kDataVariable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::error_code ec;
    // The error_code overload gives false for a path that cannot be examined, where the other
    // would throw.
    if (!std::filesystem::is_directory(value, ec)) return std::nullopt;
    return std::filesystem::path(value);
}

std::vector<BenchInput> list_inputs(const std::filesystem::path& dir) {
    std::vector<BenchInput> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // The walk is not recursive, and subdirectories such as "scratch" fail the regular-file
        // test.
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string stem = entry.path().stem().string();
        if (const auto kind = kind_of(stem)) {
            inputs.push_back({stem, *kind, entry.path(), entry.file_size()});
        }
    }
    std::sort(inputs.begin(), inputs.end(), [](const BenchInput& a, const BenchInput& b) {
        // Kinds compare in the enum's declaration order. Comparing bytes rather than names puts
        // session-9 before session-10 when its file is smaller.
        return a.kind != b.kind ? a.kind < b.kind : a.size < b.size;
    });
    return inputs;
}

void register_for_each(const std::vector<BenchInput>& inputs, InputKind kind, const std::string& family,
                       const std::string& variant, const InputBody& body) {
    for (const auto& input : inputs) {
        if (input.kind == kind) register_one(input, family, variant, body);
    }
}

void register_for_all(const std::vector<BenchInput>& inputs, const std::string& family,
                      const std::string& variant, const InputBody& body) {
    for (const auto& input : inputs) register_one(input, family, variant, body);
}

void count_input_bytes(benchmark::State& state, const BenchInput& input) {
    // Bodies call this after their loop, when iterations() holds the final count: 200 iterations
    // of 5,000 bytes report 1,000,000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size));
}

}  // namespace nettoyer::bench
