// Writing the same session document as text: our indented and compact
// writers against RapidJSON's pretty writer (two-space indent, as ours)
// and compact writer. Each writer works on the tree its own parser built
// from the session text; the bytes processed are those of that text, so
// the figures compare time for the same document.
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/Benchmarks.h"
#include "bench/RawIo.h"
#include "json/uSxJSON.h"

namespace nettoyer::bench {
namespace {

// Our document of the input, or none after reporting the skip.
std::unique_ptr<TsxJSONbase> our_document(benchmark::State& state, const BenchInput& input) {
    auto root = TsxJSON::ParseText(raw_read_file(input.path));
    if (!root) state.SkipWithError("ParseText gave no tree for this input");
    return root;
}

// Whether RapidJSON built `document` from the input; reports the skip
// when not.
bool rapidjson_document(benchmark::State& state, const BenchInput& input, rapidjson::Document& document) {
    const std::string text = raw_read_file(input.path);
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) state.SkipWithError("RapidJSON does not parse this input");
    return !document.HasParseError();
}

void report_output(benchmark::State& state, const BenchInput& input, std::size_t output_size) {
    count_input_bytes(state, input);
    state.counters["out_bytes"] = static_cast<double>(output_size);
}

void write_ours_indented(benchmark::State& state, const BenchInput& input) {
    const auto root = our_document(state, input);
    if (!root) return;
    std::size_t output_size = 0;
    for (auto _ : state) {
        std::int32_t level = 0;
        const std::string text = GenerateIndentedText(root.get(), level);
        output_size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    report_output(state, input, output_size);
}

void write_ours_compact(benchmark::State& state, const BenchInput& input) {
    const auto root = our_document(state, input);
    if (!root) return;
    std::size_t output_size = 0;
    for (auto _ : state) {
        const std::string text = TsxJSON::GenerateText(root.get());
        output_size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    report_output(state, input, output_size);
}

// Writes the input's RapidJSON document with a writer of type Writer, set
// up by `configure`, into a fresh buffer per iteration.
template <class Writer, class Configure>
void write_rapidjson(benchmark::State& state, const BenchInput& input, Configure configure) {
    rapidjson::Document document;
    if (!rapidjson_document(state, input, document)) return;
    std::size_t output_size = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        configure(writer);
        document.Accept(writer);
        output_size = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    report_output(state, input, output_size);
}

void write_rapidjson_pretty(benchmark::State& state, const BenchInput& input) {
    write_rapidjson<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(state, input, [](auto& writer) { writer.SetIndent(' ', 2); });
}

void write_rapidjson_compact(benchmark::State& state, const BenchInput& input) {
    write_rapidjson<rapidjson::Writer<rapidjson::StringBuffer>>(state, input, [](auto&) {});
}

}  // namespace

void register_write_benchmarks(const std::vector<BenchInput>& inputs) {
    register_for_each(inputs, InputKind::Session, "Write", "ours_indented", write_ours_indented);
    register_for_each(inputs, InputKind::Session, "Write", "rapidjson_pretty", write_rapidjson_pretty);
    register_for_each(inputs, InputKind::Session, "Write", "ours_compact", write_ours_compact);
    register_for_each(inputs, InputKind::Session, "Write", "rapidjson_compact", write_rapidjson_compact);
}

}  // namespace nettoyer::bench
