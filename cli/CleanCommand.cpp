#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "export/CleaningRun.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

const char* step_description(RunStep step) {
    switch (step) {
        case RunStep::NoSuchFile: return "no such file";
        case RunStep::ReadSource: return "cannot read the source";
        case RunStep::Unpack: return "cannot unpack";
        case RunStep::Load: return "cannot load the unpacked text";
        case RunStep::NotAnObject: return "the unpacked text is not a JSON object";
        case RunStep::NoWindows: return "the session has no \"windows\" list";
        case RunStep::Prune: return "cannot clean the session";
        case RunStep::Save: return "cannot save the cleaned session";
        case RunStep::ReadBack: return "cannot read back the cleaned session";
        case RunStep::Pack: return "cannot pack the cleaned session";
        case RunStep::Complete: return "complete";
    }
    return "ended";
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
    if (outcome.step == RunStep::Complete) {
        line += "a stage could not obtain its output buffer and wrote only its diagnostic";
    } else {
        line += step_description(outcome.step);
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
