#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "export/CleaningRun.h"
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
    return "the end";
}

std::string written_list(const RunOutcome& outcome) {
    std::string list;
    for (const std::u16string& file : outcome.files_written) {
        if (!list.empty()) list += ", ";
        list += utf16_to_utf8(file);
    }
    return list.empty() ? "nothing" : list;
}

// A run that went through all its steps is reported on standard output;
// any other, and one where a stage only wrote its diagnostic, on standard
// error. Either way one line, with the files the run wrote.
bool report(const std::string& name, const RunOutcome& outcome) {
    const bool complete = outcome.step == RunStep::Complete && !outcome.diagnostic_written;
    if (complete) {
        std::cout << name << ": wrote " << written_list(outcome) << std::endl;
        return true;
    }
    std::string line = name + ": ";
    if (outcome.step == RunStep::NoSuchFile) {
        line += "no such file";
    } else if (outcome.step == RunStep::Complete) {
        line += "a stage could not obtain its output buffer and wrote only its diagnostic";
    } else {
        line += "ended at " + std::string(step_description(outcome.step));
        if (!outcome.message.empty()) line += ": " + outcome.message;
    }
    if (outcome.step != RunStep::NoSuchFile) line += "; wrote " + written_list(outcome);
    print_error(line);
    return false;
}

// Every file is tried; the status says whether every run completed.
int run_clean(const Arguments& arguments) {
    if (arguments.operands.empty()) throw UsageError("no FILE given");
    bool all_complete = true;
    for (const std::string& name : arguments.operands) {
        all_complete = report(name, clean_moz_file(to_path(name))) && all_complete;
    }
    return all_complete ? kExitSuccess : kExitFailure;
}

}  // namespace

const Command kCleanCommand{"clean", "clean FILE...",
                            "clean each session file, writing FILE.decompress.txt beside it", {}, run_clean};

}  // namespace nettoyer::cli
