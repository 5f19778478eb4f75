/*
 * Words a run's outcome as text for people: a two-line summary of counts and sizes, the names of
 * the files written, or a one-line failure. The public functions only read the RunOutcome they are
 * given, so their order does not matter. run_completed tells whether the outcome counts as a
 * success, and run_failure has a wording for each way it may not.
 */
#include "cli/RunReport.h"

#include <optional>

#include "cli/TextLayout.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

// The step a run ended at, as "ended at ..." completes it; the outcome's
// message says why.
const char* step_description(RunStep step) {
    switch (step) {
        case RunStep::NoSuchFile: return "the existence test";
        case RunStep::ReadSource: return "reading the source";
        case RunStep::Unpack: return "unpacking";
        case RunStep::Load:
        case RunStep::NotAnObject: return "loading the unpacked text";
        case RunStep::NoWindows:
        case RunStep::Prune: return "cleaning";
        case RunStep::Save: return "saving the cleaned session";
        case RunStep::ReadBack: return "reading back the cleaned session";
        case RunStep::Pack: return "packing";
        case RunStep::Complete: break;
    }
    // Complete ends up here. The switch has no default, so a compiler that checks enum switches
    // can point out a step that has no phrase.
    return "the end";
}

// "1 window", "3 windows".
std::string counted(std::int64_t count, const std::string& noun) {
    return grouped_number(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string size_text(const std::optional<std::int64_t>& size) { return size ? grouped_number(*size) : "?"; }

std::string full_names(const RunOutcome& outcome) {
    std::string list;
    for (const std::u16string& file : outcome.files_written) {
        if (!list.empty()) list += ", ";
        list += shown_path(file);
    }
    return list.empty() ? "nothing" : list;
}

}  // namespace

bool run_completed(const RunOutcome& outcome) {
    // Reaching the last step is not enough: a stage may have written its diagnostic in place of
    // its output.
    return outcome.step == RunStep::Complete && !outcome.diagnostic_written;
}

std::string run_summary(const std::string& name, const RunOutcome& outcome) {
    const PruneCounts& counts = outcome.counts;
    std::string kept = grouped_number(counts.pinned_tabs) + " pinned kept";
    // With 5 tabs after and 3 of them pinned, this adds ", 2 other elements"; with no others the
    // part is left out.
    if (const std::int32_t others = counts.tabs_after - counts.pinned_tabs; others != 0) {
        kept += ", " + counted(others, "other element");
    }
    return name + ": " + counted(counts.windows, "window") + ", " + counted(counts.tabs_before, "tab") +
           " before, " + grouped_number(counts.tabs_after) + " after (" + kept + ")\n" +
           "  sizes in bytes: source " + size_text(outcome.source_size) + ", unpacked " +
           size_text(outcome.unpacked_size) + ", cleaned " + size_text(outcome.cleaned_size) + ", packed " +
           size_text(outcome.packed_size) + "\n";
}

std::string siblings_line(const std::u16string& path, const RunOutcome& outcome) {
    std::string line = "  wrote beside it";
    const char* separator = ": ";
    for (const std::u16string& file : outcome.files_written) {
        // For the path "a.js", the file "a.js.bak" shows as ".bak"; a name that does not begin
        // with the path shows whole.
        const bool sibling = file.starts_with(path);
        line += separator + shown_path(sibling ? file.substr(path.size()) : file);
        separator = ", ";
    }
    return line + "\n";
}

std::string run_failure(const std::string& name, const RunOutcome& outcome) {
    if (outcome.step == RunStep::NoSuchFile) return name + ": no such file";
    std::string line = name + ": ";
    // When run_completed is false, Complete here means that diagnostic_written is set.
    if (outcome.step == RunStep::Complete) {
        line += "a stage could not obtain its output buffer and wrote only its diagnostic";
    } else {
        line += "ended at " + std::string(step_description(outcome.step));
        if (!outcome.message.empty()) line += ": " + outcome.message;
    }
    return line + "; wrote " + full_names(outcome);
}

}  // namespace nettoyer::cli
