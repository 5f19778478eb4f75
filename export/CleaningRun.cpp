#include "export/CleaningRun.h"

#include <exception>

#include <memory>

#include "container/MozLz4.h"
#include "json/JsonObject.h"
#include "json/JsonStreamed.h"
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

// Why the loader gave no tree, for the account only: it answers every
// case alike.
std::string why_not_loaded(const std::u16string& unpacked) {
    if (!file_exists(unpacked)) return "there is no unpacked text";
    const auto size = file_size(unpacked);
    if (size && *size > kMaxLoadFileSize) return "the unpacked text is over 5,242,880 bytes";
    return "the unpacked text is not JSON";
}

// Loads the unpacked text; the run goes no further unless it is an object.
std::unique_ptr<TsxJSONobject> load_document(const std::u16string& path, RunOutcome& outcome) {
    const std::u16string unpacked = path + std::u16string(kUnpackedSuffix);
    std::unique_ptr<TsxJSONbase> root;
    if (!run_step(outcome, RunStep::Load, [&] { root = TsxJSONstreamed::LoadFromFile(unpacked); }))
        return nullptr;
    if (root == nullptr) {
        outcome.step = RunStep::Load;
        outcome.message = why_not_loaded(unpacked);
        return nullptr;
    }
    if (root->SelfType() != jsObject) {
        outcome.step = RunStep::NotAnObject;
        outcome.message = "the session is not a JSON object";
        return nullptr;
    }
    return std::unique_ptr<TsxJSONobject>(static_cast<TsxJSONobject*>(root.release()));
}

bool prune_document(TsxJSONobject& document, RunOutcome& outcome) {
    PruneResult result = PruneResult::Pruned;
    if (!run_step(outcome, RunStep::Prune, [&] { result = prune_session(document, outcome.counts); }))
        return false;
    if (result == PruneResult::NoWindows) {
        outcome.step = RunStep::NoWindows;
        outcome.message = "the session has no \"windows\" list";
        return false;
    }
    return true;
}

// Saves the cleaned document, reads the saved file back whole and packs
// what was read, so that the packed file holds exactly the saved bytes.
bool save_and_pack(const TsxJSONobject& document, const std::u16string& path, RunOutcome& outcome) {
    const std::u16string cleaned = path + std::u16string(kCleanedSuffix);
    const std::u16string packed = path + std::u16string(kPackedSuffix);
    if (!run_step(outcome, RunStep::Save, [&] { TsxJSONstreamed::SaveToFile(&document, cleaned); }))
        return false;
    outcome.files_written.push_back(cleaned);
    ByteBuffer saved;
    if (!run_step(outcome, RunStep::ReadBack, [&] {
            saved = read_whole_file(cleaned);
            outcome.cleaned_size = saved.Size();
        }))
        return false;
    return run_step(outcome, RunStep::Pack, [&] {
        if (pack_moz_file(saved, packed) == MozFileResult::DiagnosticWritten) {
            outcome.diagnostic_written = true;
            return;
        }
        outcome.files_written.push_back(packed);
        outcome.packed_size = file_size(packed);
    });
}

// The steps after the unpack stage, which has returned normally, whether
// it wrote its file or only its diagnostic. The document is released on
// every path when it goes out of scope.
RunOutcome continue_after_unpack(const std::u16string& path, RunOutcome outcome) {
    const std::unique_ptr<TsxJSONobject> document = load_document(path, outcome);
    if (document == nullptr || !prune_document(*document, outcome) || !save_and_pack(*document, path, outcome))
        return outcome;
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
