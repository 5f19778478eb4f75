#include "session/CleaningRun.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "container/MozLz4File.h"
#include "json/JsonErrors.h"
#include "json/JsonObject.h"
#include "json/JsonParser.h"
#include "json/JsonStreamed.h"
#include "json/JsonText.h"
#include "platform/ByteBuffer.h"
#include "platform/FileSystem.h"
#include "session/SessionProjection.h"

namespace nettoyer {
namespace {

// The cause of the error in flight, as a value.
RunCause cause_of_current_error() {
    try {
        throw;
    } catch (const ContainerError&) {
        return RunCause::Container;
    } catch (const FileOpenError&) {
        return RunCause::FileError;
    } catch (const FileCreateError&) {
        return RunCause::FileError;
    } catch (const InOutError&) {
        return RunCause::FileError;
    } catch (const InvalidCast&) {
        return RunCause::PinnedNotBoolean;
    } catch (const std::bad_alloc&) {
        return RunCause::NoMemory;
    } catch (...) {
        return RunCause::Other;
    }
}

void end_run(RunOutcome& outcome, RunStep step, RunCause cause, std::string message) {
    outcome.step = step;
    outcome.cause = cause;
    outcome.message = std::move(message);
}

// The run's step recorder: runs `step_body`; when it raises, records
// `step`, the cause and the message as the end of the run and answers
// false.
template <typename StepBody>
bool run_step(RunOutcome& outcome, RunStep step, StepBody step_body) {
    try {
        step_body();
        return true;
    } catch (const std::exception& e) {
        end_run(outcome, step, cause_of_current_error(), e.what());
        return false;
    }
}

// Keeps what a container routine found; answers whether it wrote its file.
bool take_report(MozFileReport report, RunOutcome& outcome) {
    outcome.container_issues.insert(outcome.container_issues.end(), report.issues.begin(), report.issues.end());
    if (report.result == MozFileReport::Result::TargetWritten) return true;
    outcome.diagnostic_written = true;
    return false;
}

void unpack_source(const ByteBuffer& source, const std::u16string& path, RunOutcome& outcome) {
    const std::u16string target = path + std::u16string(kUnpackedSuffix);
    if (!take_report(unpack_moz_file(source, target), outcome)) return;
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

// Why there is no text to load, for the account only: the loader answers
// both cases alike.
void record_not_loaded(const std::u16string& unpacked, RunOutcome& outcome) {
    if (!file_exists(unpacked)) return end_run(outcome, RunStep::Load, RunCause::NoUnpackedText, "there is no unpacked text");
    end_run(outcome, RunStep::Load, RunCause::TooLargeToLoad, "the unpacked text is over 5,242,880 bytes");
}

// Each ends the run as the document's state says; they answer none, for
// their callers' returns.
std::nullptr_t end_not_parsed(RunOutcome& outcome, const ParseFailure& failure) {
    end_run(outcome, RunStep::Load, RunCause::NotJson, "the unpacked text is not JSON: " + describe(failure));
    return nullptr;
}

std::nullptr_t end_not_an_object(RunOutcome& outcome) {
    end_run(outcome, RunStep::NotAnObject, RunCause::NotAnObject, "the session is not a JSON object");
    return nullptr;
}

std::nullptr_t end_no_windows(RunOutcome& outcome) {
    end_run(outcome, RunStep::NoWindows, RunCause::NoWindows, "the session has no \"windows\" list");
    return nullptr;
}

// Reads the unpacked text whole, as the loader does.
std::optional<std::string> load_text(const std::u16string& path, RunOutcome& outcome) {
    const std::u16string unpacked = path + std::u16string(kUnpackedSuffix);
    std::optional<std::string> text;
    if (!run_step(outcome, RunStep::Load, [&] { text = TsxJSONstreamed::LoadTextFromFile(unpacked); }))
        return std::nullopt;
    if (!text) record_not_loaded(unpacked, outcome);
    return text;
}

bool prune_document(TsxJSONobject& document, RunOutcome& outcome) {
    PruneResult result = PruneResult::Pruned;
    if (!run_step(outcome, RunStep::Prune, [&] { result = prune_session(document, outcome.counts); })) {
        if (outcome.cause == RunCause::PinnedNotBoolean) outcome.pinned_fault = find_pinned_fault(document);
        return false;
    }
    if (result == PruneResult::NoWindows) {
        end_no_windows(outcome);
        return false;
    }
    return true;
}

// The whole text parsed into its tree, then pruned.
std::unique_ptr<TsxJSONobject> clean_full_tree(std::string_view text, RunOutcome& outcome) {
    ParseResult parsed = parse_with_reason(text);
    if (parsed.tree == nullptr) return end_not_parsed(outcome, parsed.failure);
    if (parsed.tree->SelfType() != jsObject) return end_not_an_object(outcome);
    std::unique_ptr<TsxJSONobject> document(static_cast<TsxJSONobject*>(parsed.tree.release()));
    return prune_document(*document, outcome) ? std::move(document) : nullptr;
}

// Only what the cleaning keeps is built; a root that repeats a name is
// left to the full tree.
std::unique_ptr<TsxJSONobject> clean_projected(std::string_view text, RunOutcome& outcome) {
    SessionProjection projection = project_session(text);
    outcome.counts = projection.counts;
    switch (projection.end) {
        case ProjectionEnd::Cleaned: return std::move(projection.document);
        case ProjectionEnd::NotParsed: return end_not_parsed(outcome, projection.failure);
        case ProjectionEnd::NotAnObject: return end_not_an_object(outcome);
        case ProjectionEnd::NoWindows: return end_no_windows(outcome);
        case ProjectionEnd::PinnedNotBoolean:
            end_run(outcome, RunStep::Prune, RunCause::PinnedNotBoolean, InvalidCast().what());
            outcome.pinned_fault = projection.pinned_fault;
            return nullptr;
        case ProjectionEnd::RepeatedRootName: break;
    }
    outcome.counts = {};
    return clean_full_tree(text, outcome);
}

// Saves the cleaned document, reads the saved file back whole and packs
// what was read, so that the packed file holds exactly the saved bytes.
// The text is what SaveToFile would write; the name is one the run
// composed, so it is replaced rather than opened in place.
bool save_and_pack(const TsxJSONobject& document, const std::u16string& path, RunOutcome& outcome) {
    const std::u16string cleaned = path + std::u16string(kCleanedSuffix);
    const std::u16string packed = path + std::u16string(kPackedSuffix);
    if (!run_step(outcome, RunStep::Save, [&] {
            std::int32_t level = 0;
            replace_file(cleaned, GenerateIndentedText(&document, level));
        }))
        return false;
    outcome.files_written.push_back(cleaned);
    ByteBuffer saved;
    if (!run_step(outcome, RunStep::ReadBack, [&] {
            saved = read_whole_file(cleaned);
            outcome.cleaned_size = saved.Size();
        }))
        return false;
    return run_step(outcome, RunStep::Pack, [&] {
        if (!take_report(pack_moz_file(saved, packed), outcome)) return;
        outcome.files_written.push_back(packed);
        outcome.packed_size = file_size(packed);
    });
}

// The cleaned document of the unpacked text, or none when the run ends
// here. The text is released before the document is saved.
std::unique_ptr<TsxJSONobject> clean_unpacked_text(const std::u16string& path, CleaningPath cleaning,
                                                   RunOutcome& outcome) {
    const std::optional<std::string> text = load_text(path, outcome);
    if (!text) return nullptr;
    return cleaning == CleaningPath::Projection ? clean_projected(*text, outcome) : clean_full_tree(*text, outcome);
}

// The steps after the unpack stage, which has returned normally, whether
// it wrote its file or only its diagnostic. The document is released on
// every path when it goes out of scope.
RunOutcome continue_after_unpack(const std::u16string& path, CleaningPath cleaning, RunOutcome outcome) {
    const std::unique_ptr<TsxJSONobject> document = clean_unpacked_text(path, cleaning, outcome);
    if (document == nullptr || !save_and_pack(*document, path, outcome)) return outcome;
    outcome.step = RunStep::Complete;
    return outcome;
}

}  // namespace

RunOutcome clean_moz_file(const std::u16string& path, CleaningPath cleaning) {
    RunOutcome outcome;
    if (!file_exists(path)) return outcome;
    if (!read_and_unpack(path, outcome)) return outcome;
    return continue_after_unpack(path, cleaning, std::move(outcome));
}

}  // namespace nettoyer
