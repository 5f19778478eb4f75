#include "session/CleaningRun.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "container/MozLz4.h"
#include "container/MozLz4File.h"
#include "json/JsonObject.h"
#include "json/JsonParser.h"
#include "json/JsonText.h"
#include "platform/ByteBuffer.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/GroupedNumber.h"
#include "session/SessionProjection.h"
#include "session/SessionPruning.h"

namespace nettoyer {
namespace {

// The cause of the error in flight, as a value.
RunCause cause_of_current_error() {
    try {
        throw;
    } catch (const EncryptedContainer&) {
        return RunCause::Encrypted;
    } catch (const ContainerError&) {
        return RunCause::Container;
    } catch (const FileOpenError&) {
        return RunCause::FileError;
    } catch (const FileCreateError&) {
        return RunCause::FileError;
    } catch (const InOutError&) {
        return RunCause::FileError;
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
// false. A read that ran out of memory also says how far it got.
template <typename StepBody>
bool run_step(RunOutcome& outcome, RunStep step, StepBody step_body) {
    try {
        step_body();
        return true;
    } catch (const OutOfMemory& e) {
        end_run(outcome, step, RunCause::NoMemory, e.what());
        outcome.bytes_read = static_cast<std::int64_t>(e.bytes_read());
        return false;
    } catch (const std::exception& e) {
        end_run(outcome, step, cause_of_current_error(), e.what());
        return false;
    }
}

// Each ends the run as the document's state says; they answer none, for
// their callers' returns.
std::nullptr_t end_not_parsed(RunOutcome& outcome, const ParseFailure& failure) {
    end_run(outcome, RunStep::Load, RunCause::NotJson, "the unpacked text is not JSON: " + describe(failure));
    return nullptr;
}

std::nullptr_t end_not_an_object(RunOutcome& outcome) {
    end_run(outcome, RunStep::Load, RunCause::NotAnObject, "the session is not a JSON object");
    return nullptr;
}

std::nullptr_t end_no_windows(RunOutcome& outcome) {
    end_run(outcome, RunStep::Prune, RunCause::NoWindows, "the session has no \"windows\" list");
    return nullptr;
}

std::nullptr_t end_pinned_not_boolean(RunOutcome& outcome, const PinnedFault& fault) {
    end_run(outcome, RunStep::Prune, RunCause::PinnedNotBoolean, "a tab's \"pinned\" is neither true nor false");
    outcome.pinned_fault = fault;
    return nullptr;
}

// The counts are kept as the rules left them, except where they stopped
// part way, which leaves no counts to speak of.
bool prune_document(TsxJSONobject& document, const CleaningRules& rules, RunOutcome& outcome) {
    Pruning pruning;
    if (!run_step(outcome, RunStep::Prune, [&] { pruning = prune_session(document, rules); })) return false;
    if (pruning.result == PruneResult::PinnedNotBoolean) {
        end_pinned_not_boolean(outcome, *pruning.pinned_fault);
        return false;
    }
    outcome.counts = pruning.counts;
    if (pruning.result == PruneResult::NoWindows) {
        end_no_windows(outcome);
        return false;
    }
    return true;
}

// The whole text's tree, pruned; with `tell_tabs`, the tabs it lost are
// told in the outcome.
std::unique_ptr<TsxJSONobject> clean_tree(ParseResult parsed, const CleaningRules& rules, RunOutcome& outcome,
                                          bool tell_tabs) {
    if (parsed.tree == nullptr) return end_not_parsed(outcome, parsed.failure);
    if (parsed.tree->SelfType() != jsObject) return end_not_an_object(outcome);
    std::unique_ptr<TsxJSONobject> document(static_cast<TsxJSONobject*>(parsed.tree.release()));
    std::vector<NotedTab> before;
    if (tell_tabs && !run_step(outcome, RunStep::Prune, [&] { before = note_tabs(*document); })) return nullptr;
    if (!prune_document(*document, rules, outcome)) return nullptr;
    if (tell_tabs && !run_step(outcome, RunStep::Prune,
                               [&] { outcome.removed_tabs = tabs_removed(std::move(before), *document); }))
        return nullptr;
    return document;
}

// Only what the cleaning keeps was built; a root that repeats a name is
// left to the full tree of `text`.
std::unique_ptr<TsxJSONobject> clean_projection(SessionProjection projection, std::string_view text,
                                                const CleaningRules& rules, RunOutcome& outcome) {
    outcome.counts = projection.counts;
    switch (projection.end) {
        case ProjectionEnd::Cleaned: return std::move(projection.document);
        case ProjectionEnd::NotParsed: return end_not_parsed(outcome, projection.failure);
        case ProjectionEnd::NotAnObject: return end_not_an_object(outcome);
        case ProjectionEnd::NoWindows: return end_no_windows(outcome);
        case ProjectionEnd::PinnedNotBoolean: return end_pinned_not_boolean(outcome, *projection.pinned_fault);
        case ProjectionEnd::RepeatedRootName: break;
    }
    outcome.counts = {};
    return clean_tree(parse_with_reason(text), rules, outcome, false);
}

// The cleaned document of `text` as `parsed` holds it parsed.
std::unique_ptr<TsxJSONobject> clean_parsed(ParsedSession parsed, std::string_view text,
                                            const CleaningRules& rules, RunOutcome& outcome, bool tell_tabs) {
    if (parsed.projection) return clean_projection(std::move(*parsed.projection), text, rules, outcome);
    return clean_tree(std::move(parsed.tree), rules, outcome, tell_tabs);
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

void end_too_large(RunOutcome& outcome, std::size_t limit) {
    end_run(outcome, RunStep::Load, RunCause::TooLargeToLoad,
            "the unpacked text is over " + grouped_number(static_cast<std::int64_t>(limit)) + " bytes");
}

// The source, read no further than its header allows: a longer file
// cannot hold a sound block, and only its header is kept.
struct SourceRead {
    BoundedFile file;
    std::string header;
};

// Raises EncryptedContainer, when `refuse_encrypted`, for a file the
// browser encrypted.
SourceRead read_source(const std::u16string& path, bool refuse_encrypted, FileStream::Sharing sharing) {
    ReadLimit limit = moz_file_read_limit();
    std::string header;
    limit.narrow = [&header, refuse_encrypted, narrow = limit.narrow](std::string_view first) {
        if (refuse_encrypted && is_encrypted_container(first)) throw EncryptedContainer();
        header = first;
        return narrow(first);
    };
    BoundedFile file = read_file_bounded(path, limit, sharing);
    return {std::move(file), std::move(header)};
}

MozFileReport unpack_source(const SourceRead& source) {
    return source.file.bytes ? unpack_moz_file(*source.file.bytes) : unpack_overlong_moz_file(source.header);
}

// One run: its settings, where its products go, and its account.
class Run {
public:
    Run(const std::u16string& path, const RunSettings& settings)
        : path_(path), settings_(settings), products_(path, settings.products) {}

    RunOutcome go() {
        std::optional<MozFileReport> unpacked = read_and_unpack();
        if (!unpacked) return std::move(outcome_);
        return finish(clean_unpacked_text(std::move(*unpacked)));
    }

    RunOutcome go_from(SessionSource source) {
        if (!take_source(source)) return std::move(outcome_);
        return finish(clean_source_text(std::move(source)));
    }

private:
    // Saves, packs and puts in place the cleaned `document`, the run's
    // last steps.
    RunOutcome finish(std::unique_ptr<TsxJSONobject> document) {
        if (document == nullptr || !save_and_pack(std::move(document))) {
            put_started();
            return std::move(outcome_);
        }
        if (!run_step(outcome_, RunStep::PutInPlace, [&] { products_.complete(outcome_.files_written); }))
            return std::move(outcome_);
        outcome_.step = RunStep::Complete;
        return std::move(outcome_);
    }

    // Reads the source and unpacks it, putting the text at the unpacked
    // sibling. Answers the unpack stage's report, the text in it, or
    // nothing when the run ended. The source's bytes live only as long as
    // this stage.
    std::optional<MozFileReport> read_and_unpack() {
        std::optional<SourceRead> source;
        if (!run_step(outcome_, RunStep::ReadSource, [&] {
                source = read_source(path_, settings_.refuse_encrypted, settings_.source_sharing);
                products_.limit_permissions(source->file.permissions);
                if (source->file.bytes) outcome_.source_size = source->file.bytes->Size();
            }))
            return std::nullopt;
        std::optional<MozFileReport> unpacked;
        if (!run_step(outcome_, RunStep::Unpack, [&] {
                unpacked = unpack_source(*source);
                source.reset();
                if (!take_report(*unpacked, settings_.diagnose, outcome_)) return;
                outcome_.unpacked_size = static_cast<std::int64_t>(unpacked->output.size());
                products_.start(kUnpackedSuffix, unpacked->output);
            }))
            return std::nullopt;
        note_started(RunStep::Unpack);
        return unpacked;
    }

    // The read and the unpacking of a source read before the run, as
    // read_and_unpack accounts them.
    bool take_source(const SessionSource& source) {
        products_.limit_permissions(source.permissions);
        outcome_.source_size = source.size;
        if (!run_step(outcome_, RunStep::Unpack, [&] {
                outcome_.container_issues = source.issues;
                outcome_.unpacked_size = static_cast<std::int64_t>(source.text.size());
                products_.start(kUnpackedSuffix, source.text);
            }))
            return false;
        note_started(RunStep::Unpack);
        return true;
    }

    // A product whose flush was started is flushed while the run goes on
    // (the unpacked text while it is cleaned, the cleaned text while it is
    // packed) and put at its name before the next product is, or when the
    // run ends early. A failure there ends the run at the step that made
    // it, with the account as it stood then, as if nothing after it had
    // run.
    void note_started(RunStep step) {
        if (products_.has_started()) started_ = Started{step, outcome_};
    }
    bool put_started() {
        if (!started_) return true;
        Started started = std::move(*started_);
        started_.reset();
        RunOutcome later = std::exchange(outcome_, std::move(started.outcome));
        if (!run_step(outcome_, started.step, [&] { products_.finish_started(outcome_.files_written); }))
            return false;
        later.files_written = std::move(outcome_.files_written);
        outcome_ = std::move(later);
        return true;
    }

    // The text an earlier run left at the unpacked sibling's name, which
    // the library's loader takes when the unpack stage could only give its
    // diagnostic: at most the text limit, and never through a link, a FIFO
    // or a device planted there, since nothing this run made stands at that
    // name.
    std::optional<std::string> load_earlier_text() {
        const std::u16string unpacked = path_ + std::u16string(kUnpackedSuffix);
        if (!settings_.load_earlier_text || !file_exists(unpacked)) {
            end_run(outcome_, RunStep::Load, RunCause::NoUnpackedText, "there is no unpacked text");
            return std::nullopt;
        }
        std::optional<ByteBuffer> text;
        if (!run_step(outcome_, RunStep::Load,
                      [&] { text = read_regular_file_at_most(unpacked, {settings_.text_limit}); }))
            return std::nullopt;
        if (!text) {
            end_too_large(outcome_, settings_.text_limit);
            return std::nullopt;
        }
        return text->take_bytes();
    }

    // The text to clean: the unpack stage's, in hand, unless it is over the
    // text limit, or an earlier run's when the stage wrote only its
    // diagnostic.
    std::optional<std::string> load_text(MozFileReport unpacked) {
        if (unpacked.result != MozFileReport::Result::TargetWritten) return load_earlier_text();
        if (unpacked.output.size() > settings_.text_limit) {
            end_too_large(outcome_, settings_.text_limit);
            return std::nullopt;
        }
        return std::move(unpacked.output);
    }

    // The cleaned document of the unpacked text, or none when the run ends
    // here. The text is released before the document is saved.
    std::unique_ptr<TsxJSONobject> clean_unpacked_text(MozFileReport unpacked) {
        const std::optional<std::string> text = load_text(std::move(unpacked));
        if (!text) return nullptr;
        return clean_parsed(parse_session(*text, settings_), *text, *settings_.rules, outcome_,
                            settings_.tell_removed_tabs);
    }

    // The cleaned document of a source's text, parsed already; the text
    // goes with `source` when this returns.
    std::unique_ptr<TsxJSONobject> clean_source_text(SessionSource source) {
        if (source.text.size() > settings_.text_limit) {
            end_too_large(outcome_, settings_.text_limit);
            return nullptr;
        }
        return clean_parsed(std::move(source.parsed), source.text, *settings_.rules, outcome_,
                            settings_.tell_removed_tabs);
    }

    // Saves the cleaned document's text and packs that very text, so that
    // the packed sibling holds exactly the saved bytes. The text is what
    // SaveToFile would write. The document goes as soon as its text is
    // made, before the text is joined, so that it never lives beside the
    // whole text or the packed container.
    bool save_and_pack(std::unique_ptr<TsxJSONobject> document) {
        std::string cleaned;
        if (!run_step(outcome_, RunStep::Save, [&] {
                std::int32_t level = 0;
                std::vector<std::string> pieces = generate_indented_pieces(document.get(), level);
                document.reset();
                cleaned = join_pieces(pieces);
                outcome_.cleaned_size = static_cast<std::int64_t>(cleaned.size());
            }))
            return false;
        if (!put_started() || !run_step(outcome_, RunStep::Save, [&] { products_.start(kCleanedSuffix, cleaned); }))
            return false;
        note_started(RunStep::Save);
        std::optional<MozFileReport> packed;
        if (!run_step(outcome_, RunStep::Pack, [&] { packed = pack_moz_file(cleaned); }) || !put_started())
            return false;
        return run_step(outcome_, RunStep::Pack, [&] {
            if (!take_report(*packed, settings_.diagnose, outcome_)) return;
            outcome_.packed_size = static_cast<std::int64_t>(packed->output.size());
            products_.put(kPackedSuffix, packed->output, outcome_.files_written);
            outcome_.packed = std::move(packed->output);
        });
    }

    const std::u16string& path_;
    const RunSettings& settings_;
    RunProducts products_;
    RunOutcome outcome_;
    // The step that started the product whose flush is running, and the
    // account as that step left it.
    struct Started {
        RunStep step;
        RunOutcome outcome;
    };
    std::optional<Started> started_;
};

}  // namespace

CleaningPath cleaning_path(const RunSettings& settings) {
    return settings.tell_removed_tabs ? CleaningPath::FullTree : settings.cleaning;
}

bool ParsedSession::is_object() const {
    if (projection) return projection->end != ProjectionEnd::NotParsed && projection->end != ProjectionEnd::NotAnObject;
    return tree.tree != nullptr && tree.tree->SelfType() == jsObject;
}

ParsedSession parse_session(std::string_view text, const RunSettings& settings) {
    ParsedSession parsed;
    if (cleaning_path(settings) == CleaningPath::Projection) {
        parsed.projection = project_session(text, *settings.rules);
    } else {
        parsed.tree = parse_with_reason(text);
    }
    return parsed;
}

RunOutcome clean_session_source(const std::u16string& path, SessionSource source, const RunSettings& settings) {
    return Run(path, settings).go_from(std::move(source));
}

RunOutcome clean_moz_file(const std::u16string& path, const RunSettings& settings) {
    if (!file_exists(path)) {
        RunOutcome untouched;
        untouched.step = RunStep::NoSuchFile;
        return untouched;
    }
    return Run(path, settings).go();
}

}  // namespace nettoyer
