#include "cli/reports/RunReport.h"

#include <optional>

#include "cli/reports/ContainerCause.h"
#include "cli/reports/TextLayout.h"
#include "platform/FileSystem.h"
#include "platform/ShownText.h"

namespace nettoyer::cli {
namespace {

// The step a run ended at, as "ended at ..." completes it; the outcome's
// message says why.
const char* step_description(RunStep step) {
    switch (step) {
        case RunStep::NoSuchFile: return "the existence test";
        case RunStep::ReadSource: return "reading the source";
        case RunStep::Unpack: return "unpacking";
        case RunStep::Load: return "loading the unpacked text";
        case RunStep::Prune: return "cleaning";
        case RunStep::Save: return "saving the cleaned session";
        case RunStep::Pack: return "packing";
        case RunStep::PutInPlace: return "putting the files in place";
        case RunStep::Running:
        case RunStep::Complete: break;
    }
    return "the end";
}

std::string size_text(const std::optional<std::int64_t>& size) { return size ? shown_number(*size) : "?"; }

std::string full_names(const RunOutcome& outcome) {
    std::string list;
    for (const std::u16string& file : outcome.files_written) {
        if (!list.empty()) list += ", ";
        list += shown_path(file);
    }
    return list;
}

const char* kind_name(TsxJSONtypes kind) {
    switch (kind) {
        case jsNumber: return "a number";
        case jsString: return "a string";
        case jsNull: return "null";
        case jsList: return "a list";
        case jsObject: return "an object";
        case jsBoolean:
        case jsBase: break;
    }
    return "of no known kind";
}

// `tab 3 of window 2: "pinned" is a number, not true or false`, counting
// from 1 as people do.
std::string pinned_cause(const PinnedFault& fault) {
    return "tab " + shown_number(fault.tab + 1) + " of window " + shown_number(fault.window + 1) +
           ": \"pinned\" is " + kind_name(fault.kind) + ", not true or false";
}

// Why a run that did not complete ended: what the container routines found
// when they could not give the text, the tab that stopped the rules, or the
// error's message.
std::string failure_cause(const RunOutcome& outcome) {
    if (const std::optional<std::string> container = unpack_failure_cause(outcome.container_issues)) {
        return *container;
    }
    if (outcome.pinned_fault) return pinned_cause(*outcome.pinned_fault);
    if (outcome.cause == RunCause::NotJson || outcome.cause == RunCause::NotAnObject ||
        outcome.cause == RunCause::NoWindows) {
        return outcome.message;
    }
    if (outcome.cause == RunCause::TooLargeToLoad) return outcome.message + " (--max-size)";
    if (outcome.cause == RunCause::NoMemory && outcome.bytes_read) {
        return "out of memory after reading " + std::to_string(*outcome.bytes_read) + " bytes";
    }
    if (outcome.cause == RunCause::NoMemory) return "out of memory";
    return outcome.message;
}

// The step a run that did not complete failed at, as the line names it:
// where the container routines could not give the text, the unpacking,
// though the run noticed only when it found no text to load.
const char* failed_step(const RunOutcome& outcome) {
    if (unpack_failure_cause(outcome.container_issues)) return step_description(RunStep::Unpack);
    return step_description(outcome.step);
}

}  // namespace

bool run_completed(const RunOutcome& outcome) {
    return outcome.step == RunStep::Complete && outcome.diagnostics.empty();
}

std::string run_summary(const std::string& name, const RunOutcome& outcome) {
    const PruneCounts& counts = outcome.counts;
    std::string kept = shown_number(counts.pinned_tabs) + " pinned kept";
    if (const std::int32_t others = counts.tabs_after - counts.pinned_tabs; others != 0) {
        kept += ", " + counted(others, "other element");
    }
    return name + ": " + counted(counts.windows, "window") + ", " + counted(counts.tabs_before, "tab") +
           " before, " + shown_number(counts.tabs_after) + " after (" + kept + ")\n" +
           "  sizes in bytes: source " + size_text(outcome.source_size) + ", unpacked " +
           size_text(outcome.unpacked_size) + ", cleaned " + size_text(outcome.cleaned_size) + ", packed " +
           size_text(outcome.packed_size) + "\n";
}

std::string siblings_line(const std::u16string& path, const RunOutcome& outcome) {
    std::string line = "  wrote beside it";
    const char* separator = ": ";
    for (const std::u16string& file : outcome.files_written) {
        const bool sibling = file.starts_with(path);
        line += separator + shown_path(sibling ? file.substr(path.size()) : file);
        separator = ", ";
    }
    return line + "\n";
}

std::string run_failure(const std::string& name, const std::u16string& path, const RunOutcome& outcome) {
    if (outcome.step == RunStep::NoSuchFile) return name + ": " + why_not_a_file(path);
    if (outcome.cause == RunCause::Encrypted) return name + ": " + outcome.message;
    std::string line = name + ": " + failed_step(outcome) + " failed: " + failure_cause(outcome);
    if (!outcome.files_written.empty()) line += "; wrote " + full_names(outcome);
    return line;
}

std::vector<std::string> run_warnings(const RunOutcome& outcome) {
    if (!run_completed(outcome) && unpack_failure_cause(outcome.container_issues)) return {};
    std::vector<std::string> warnings = container_warnings(outcome.container_issues);
    if (const std::int32_t left = outcome.counts.restore_pages_left; left > 0) {
        warnings.push_back(counted(left, "restore page") +
                           " left as found: the form data holds no session that could be cleaned");
    }
    return warnings;
}

}  // namespace nettoyer::cli
