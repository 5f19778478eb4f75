#include "export/CleaningRun.h"

#include <exception>

#include "container/MozLz4.h"
#include "platform/ByteBuffer.h"
#include "platform/FileSystem.h"

namespace nettoyer {
namespace {

// Runs `step_body`; when it raises, records `step` and the message as the
// end of the run and answers false.
template <typename StepBody>
bool run_step(RunOutcome& outcome, RunStep step, StepBody step_body) {
    try {
        step_body();
        return true;
    } catch (const std::exception& e) {
        outcome.step = step;
        outcome.message = e.what();
        return false;
    }
}

void unpack_source(const ByteBuffer& source, const std::u16string& path, RunOutcome& outcome) {
    const std::u16string target = path + std::u16string(kUnpackedSuffix);
    if (unpack_moz_file(source, target) == MozFileResult::DiagnosticWritten) {
        outcome.diagnostic_written = true;
        return;
    }
    outcome.files_written.push_back(target);
    outcome.unpacked_size = file_size(target);
}

// Reads the source whole and unpacks it. The source buffer lives only as
// long as this stage.
bool read_and_unpack(const std::u16string& path, RunOutcome& outcome) {
    ByteBuffer source;
    return run_step(outcome, RunStep::ReadSource,
                    [&] {
                        source = read_whole_file(path);
                        outcome.source_size = source.Size();
                    }) &&
           run_step(outcome, RunStep::Unpack, [&] { unpack_source(source, path, outcome); });
}

// The steps that follow the unpack stage start here; it has returned
// normally, whether it wrote its file or only its diagnostic.
RunOutcome continue_after_unpack(const std::u16string& /*path*/, RunOutcome outcome) {
    outcome.step = RunStep::Complete;
    return outcome;
}

}  // namespace

std::u16string decode_path(const void* path_bytes, std::int32_t byte_length) {
    if (path_bytes == nullptr || byte_length <= 1) return {};
    const auto* bytes = static_cast<const unsigned char*>(path_bytes);
    const auto units = static_cast<std::size_t>(byte_length / 2);
    std::u16string path;
    path.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const auto unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == u'\0') break;
        path.push_back(unit);
    }
    return path;
}

RunOutcome clean_moz_file(const std::u16string& path) {
    RunOutcome outcome;
    if (!file_exists(path)) return outcome;
    if (!read_and_unpack(path, outcome)) return outcome;
    return continue_after_unpack(path, std::move(outcome));
}

}  // namespace nettoyer
