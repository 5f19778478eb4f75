// Parsing the same session text into a document: ours, RapidJSON's DOM
// and simdjson's DOM as the upper reference; and the run's projection,
// which checks the whole text but builds in full only what the cleaning keeps. Each iteration builds and
// releases a whole document, as a run does.
#include <rapidjson/document.h>
#include <simdjson.h>

#include <string>

#include "bench/Benchmarks.h"
#include "bench/RawIo.h"
#include "json/uSxJSON.h"
#include "session/SessionProjection.h"

namespace nettoyer::bench {
namespace {

void parse_ours(benchmark::State& state, const BenchInput& input) {
    const std::string text = raw_read_file(input.path);
    if (!TsxJSON::ParseText(text)) {
        state.SkipWithError("ParseText gave no tree for this input");
        return;
    }
    for (auto _ : state) {
        auto root = TsxJSON::ParseText(text);
        benchmark::DoNotOptimize(root.get());
    }
    count_input_bytes(state, input);
}

// The run's reading of the same text: every byte checked, only what the
// cleaning keeps built.
void parse_projection(benchmark::State& state, const BenchInput& input) {
    const std::string text = raw_read_file(input.path);
    if (project_session(text).end != ProjectionEnd::Cleaned) {
        state.SkipWithError("the projection does not clean this input");
        return;
    }
    for (auto _ : state) {
        SessionProjection projection = project_session(text);
        benchmark::DoNotOptimize(projection.document.get());
    }
    count_input_bytes(state, input);
}

void parse_rapidjson(benchmark::State& state, const BenchInput& input) {
    const std::string text = raw_read_file(input.path);
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) {
            state.SkipWithError("RapidJSON does not parse this input");
            break;
        }
        benchmark::DoNotOptimize(&document);
    }
    count_input_bytes(state, input);
}

// The parser keeps its buffers between iterations, as simdjson is meant
// to be used; the padded copy of the text is made once.
void parse_simdjson(benchmark::State& state, const BenchInput& input) {
    const simdjson::padded_string text(raw_read_file(input.path));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson does not parse this input");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    count_input_bytes(state, input);
}

}  // namespace

void register_parse_benchmarks(const std::vector<BenchInput>& inputs) {
    register_for_each(inputs, InputKind::Session, "Parse", "ours", parse_ours);
    register_for_each(inputs, InputKind::Session, "Parse", "projection", parse_projection);
    register_for_each(inputs, InputKind::Session, "Parse", "rapidjson", parse_rapidjson);
    register_for_each(inputs, InputKind::Session, "Parse", "simdjson", parse_simdjson);
}

}  // namespace nettoyer::bench
