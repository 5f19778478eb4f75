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
#include "platform/GroupedNumber.h"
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

// Keeps what a container routine found and hands on its diagnostic line;
// answers whether it made its output.
bool take_report(const MozFileReport& report, const DiagnosticSink& diagnose, RunOutcome& outcome) {
    outcome.container_issues.insert(outcome.container_issues.end(), report.issues.begin(), report.issues.end());
    if (report.result == MozFileReport::Result::TargetWritten) return true;
    if (diagnose) diagnose(report.diagnostic);
    outcome.diagnostics.push_back(report.diagnostic);
    return false;
}

// Puts `bytes` at the sibling of `path` with `suffix` and accounts for it.
void put_sibling(const std::u16string& path, std::u16string_view suffix, std::string_view bytes,
                 std::optional<std::int64_t>& size, RunOutcome& outcome) {
    const std::u16string target = path + std::u16string(suffix);
    replace_file(target, bytes);
    outcome.files_written.push_back(target);
    size = static_cast<std::int64_t>(bytes.size());
}

// Reads the source whole, unpacks it and puts the text at the unpacked
// sibling. Answers the unpack stage's report, the text in it, or nothing
// when the run ended. The source buffer lives only as long as this stage.
std::optional<MozFileReport> read_and_unpack(const std::u16string& path, const DiagnosticSink& diagnose,
                                             RunOutcome& outcome) {
    ByteBuffer source;
    std::optional<MozFileReport> unpacked;
    if (!run_step(outcome, RunStep::ReadSource, [&] {
            source = read_whole_file(path);
            outcome.source_size = source.Size();
        }))
        return std::nullopt;
    if (!run_step(outcome, RunStep::Unpack, [&] {
            MozFileReport report = unpack_moz_file(source);
            if (take_report(report, diagnose, outcome)) {
                put_sibling(path, kUnpackedSuffix, report.output, outcome.unpacked_size, outcome);
            }
            unpacked = std::move(report);
        }))
        return std::nullopt;
    return unpacked;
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

void end_too_large(RunOutcome& outcome) {
    end_run(outcome, RunStep::Load, RunCause::TooLargeToLoad,
            "the unpacked text is over " + grouped_number(kMaxLoadFileSize) + " bytes");
}

// The text an earlier run left at the unpacked sibling's name, which the
// loader takes when the unpack stage could only give its diagnostic: at
// most the load limit, and never through a link, a FIFO or a device
// planted there, since nothing this run made stands at that name.
std::optional<std::string> load_earlier_text(const std::u16string& path, RunOutcome& outcome) {
    const std::u16string unpacked = path + std::u16string(kUnpackedSuffix);
    if (!file_exists(unpacked)) {
        end_run(outcome, RunStep::Load, RunCause::NoUnpackedText, "there is no unpacked text");
        return std::nullopt;
    }
    std::optional<ByteBuffer> text;
    if (!run_step(outcome, RunStep::Load, [&] {
            text = read_regular_file_at_most(unpacked, {static_cast<std::size_t>(kMaxLoadFileSize)});
        }))
        return std::nullopt;
    if (!text) {
        end_too_large(outcome);
        return std::nullopt;
    }
    return text->take_bytes();
}

// The text to clean: the unpack stage's, in hand, unless it is over the
// load limit, or an earlier run's when the stage gave only its diagnostic.
std::optional<std::string> load_text(const std::u16string& path, MozFileReport unpacked, RunOutcome& outcome) {
    if (unpacked.result != MozFileReport::Result::TargetWritten) return load_earlier_text(path, outcome);
    if (unpacked.output.size() > static_cast<std::size_t>(kMaxLoadFileSize)) {
        end_too_large(outcome);
        return std::nullopt;
    }
    return std::move(unpacked.output);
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

// Saves the cleaned document's text and packs that very text, so that the
// packed sibling holds exactly the saved bytes. The text is what
// SaveToFile would write; the names are ones the run composed, so they are
// replaced rather than opened in place.
bool save_and_pack(const TsxJSONobject& document, const std::u16string& path, const DiagnosticSink& diagnose,
                   RunOutcome& outcome) {
    std::string cleaned;
    if (!run_step(outcome, RunStep::Save, [&] {
            std::int32_t level = 0;
            cleaned = GenerateIndentedText(&document, level);
            put_sibling(path, kCleanedSuffix, cleaned, outcome.cleaned_size, outcome);
        }))
        return false;
    return run_step(outcome, RunStep::Pack, [&] {
        MozFileReport packed = pack_moz_file(cleaned);
        if (!take_report(packed, diagnose, outcome)) return;
        put_sibling(path, kPackedSuffix, packed.output, outcome.packed_size, outcome);
        outcome.packed = std::move(packed.output);
    });
}

// The cleaned document of the unpacked text, or none when the run ends
// here. The text is released before the document is saved.
std::unique_ptr<TsxJSONobject> clean_unpacked_text(const std::u16string& path, MozFileReport unpacked,
                                                   CleaningPath cleaning, RunOutcome& outcome) {
    const std::optional<std::string> text = load_text(path, std::move(unpacked), outcome);
    if (!text) return nullptr;
    return cleaning == CleaningPath::Projection ? clean_projected(*text, outcome) : clean_full_tree(*text, outcome);
}

// The steps after the unpack stage, which has returned normally, whether
// it made its text or only gave its diagnostic. The document is released
// on every path when it goes out of scope.
RunOutcome continue_after_unpack(const std::u16string& path, MozFileReport unpacked, CleaningPath cleaning,
                                 const DiagnosticSink& diagnose, RunOutcome outcome) {
    const std::unique_ptr<TsxJSONobject> document =
        clean_unpacked_text(path, std::move(unpacked), cleaning, outcome);
    if (document == nullptr || !save_and_pack(*document, path, diagnose, outcome)) return outcome;
    outcome.step = RunStep::Complete;
    return outcome;
}

}  // namespace

RunOutcome clean_moz_file(const std::u16string& path, CleaningPath cleaning, const DiagnosticSink& diagnose) {
    RunOutcome outcome;
    if (!file_exists(path)) return outcome;
    std::optional<MozFileReport> unpacked = read_and_unpack(path, diagnose, outcome);
    if (!unpacked) return outcome;
    return continue_after_unpack(path, std::move(*unpacked), cleaning, diagnose, std::move(outcome));
}

}  // namespace nettoyer
