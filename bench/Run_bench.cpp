// The whole run of the export against its floor. The floor does the file
// and codec steps of a run on the same bytes with no JSON work: read the
// source, decompress it, write the text, write the cleaned text (the one a
// real run produced beforehand), compress it and write the container, each
// step on the bytes in hand as the run's. Both work on their own copy of the same source
// container in the data directory's "scratch" folder, so they meet the same
// file system and cache.
#include <bit>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/Benchmarks.h"
#include "bench/RawIo.h"
#include "bench/RunFloor.h"
#include "export/nettoyer.h"
#include "platform/TextConversion.h"
#include "session/CleaningRun.h"

namespace nettoyer::bench {
namespace {

struct RunCase {
    std::string whole_source;  // the container the export cleans
    std::string floor_source;  // the same bytes, for the floor
    std::string cleaned;       // the text the run saved for this source
    std::string error;         // why the case cannot be measured, if so
};

const char* step_name(RunStep step) {
    switch (step) {
        case RunStep::Running: return "Running";
        case RunStep::NoSuchFile: return "NoSuchFile";
        case RunStep::ReadSource: return "ReadSource";
        case RunStep::Unpack: return "Unpack";
        case RunStep::Load: return "Load";
        case RunStep::Prune: return "Prune";
        case RunStep::Save: return "Save";
        case RunStep::Pack: return "Pack";
        case RunStep::PutInPlace: return "PutInPlace";
        case RunStep::Complete: return "Complete";
    }
    return "unknown";
}

void remove_siblings(const std::string& source) {
    const Siblings files(source);
    for (const auto* path : {&files.unpacked, &files.cleaned, &files.packed}) std::filesystem::remove(*path);
}

// Writes both copies of the source container and makes one real run, whose
// cleaned text the floor then writes. Leaves `error` set when the run does
// not complete or its packed result does not hold its cleaned text.
RunCase prepare_case(const BenchInput& input) {
    const auto scratch = input.path.parent_path() / "scratch";
    std::filesystem::create_directories(scratch);
    RunCase run_case{(scratch / (input.name + ".mozlz4")).string(), (scratch / (input.name + ".floor.mozlz4")).string(),
                     {}, {}};
    const std::string container = raw_pack(raw_read_file(input.path));
    for (const auto* source : {&run_case.whole_source, &run_case.floor_source}) {
        raw_write_file(*source, container);
        remove_siblings(*source);
    }
    const RunOutcome outcome = clean_moz_file(utf8_to_utf16(run_case.whole_source));
    const Siblings files(run_case.whole_source);
    if (outcome.step != RunStep::Complete) {
        run_case.error = std::string("the run ended at step ") + step_name(outcome.step) + ": " + outcome.message;
    } else if (!std::filesystem::exists(files.cleaned) || !std::filesystem::exists(files.packed)) {
        run_case.error = "the run completed without writing its cleaned and packed files";
    } else {
        run_case.cleaned = raw_read_file(files.cleaned);
        if (raw_unpack(raw_read_file(files.packed)) != run_case.cleaned) {
            run_case.error = "the run's packed file does not hold its cleaned text";
        }
    }
    return run_case;
}

// The case of `input`, prepared on first use and kept for the floor and
// the whole run alike. Raises std::runtime_error when it cannot be measured.
const RunCase& prepared_case(const BenchInput& input) {
    static std::map<std::string, RunCase> cases;
    auto found = cases.find(input.name);
    if (found == cases.end()) found = cases.emplace(input.name, prepare_case(input)).first;
    if (!found->second.error.empty()) throw std::runtime_error(found->second.error);
    return found->second;
}

void run_floor(benchmark::State& state, const BenchInput& input) {
    const RunCase& run_case = prepared_case(input);
    for (auto _ : state) run_floor_steps(run_case.floor_source, run_case.cleaned);
    count_input_bytes(state, input);
    state.counters["cleaned_bytes"] = static_cast<double>(run_case.cleaned.size());
}

// The floor's steps with every flush on a thread of its own and the least
// JSON work of a clean between them, no tree built: what a clean on one
// thread cannot beat.
void run_tree_less(benchmark::State& state, const BenchInput& input) {
    const RunCase& run_case = prepared_case(input);
    for (auto _ : state) run_reformatting_steps(run_case.floor_source, run_case.cleaned, Durability::Overlapped);
    count_input_bytes(state, input);
    state.counters["cleaned_bytes"] = static_cast<double>(run_case.cleaned.size());
}

// The export takes the path as UTF-16LE bytes, which a u16string holds in
// memory only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "the export's path bytes are UTF-16LE");

void run_whole(benchmark::State& state, const BenchInput& input) {
    const RunCase& run_case = prepared_case(input);
    const std::u16string path = utf8_to_utf16(run_case.whole_source);
    const auto byte_length = static_cast<std::int32_t>(path.size() * sizeof(char16_t));
    for (auto _ : state) nettoyer_moz_file(path.data(), byte_length);
    count_input_bytes(state, input);
    state.counters["cleaned_bytes"] = static_cast<double>(run_case.cleaned.size());
}

}  // namespace

void register_run_benchmarks(const std::vector<BenchInput>& inputs) {
    register_for_all(inputs, "Run", "floor", run_floor);
    register_for_all(inputs, "Run", "tree-less", run_tree_less);
    register_for_all(inputs, "Run", "whole", run_whole);
}

}  // namespace nettoyer::bench
