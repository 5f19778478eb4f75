#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cli/RunReport.h"
#include "export/CleaningRun.h"

namespace nettoyer::cli {
namespace {

// A completed run is summarised on standard output; any other gets one
// line on standard error. Answers whether the run completed.
bool clean_one(const std::string& name) {
    const std::u16string path = to_path(name);
    const RunOutcome outcome = clean_moz_file(path);
    if (!run_completed(outcome)) {
        print_error(run_failure(name, outcome));
        return false;
    }
    std::cout << run_summary(name, outcome) << siblings_line(path, outcome) << std::flush;
    return true;
}

// Every file is tried; the status says whether every run completed.
int run_clean(const Arguments& arguments) {
    if (arguments.operands.empty()) throw UsageError("no FILE given");
    bool all_complete = true;
    for (const std::string& name : arguments.operands) all_complete = clean_one(name) && all_complete;
    return all_complete ? kExitSuccess : kExitFailure;
}

}  // namespace

const Command kCleanCommand{"clean", "clean FILE...",
                            "clean each session file, writing FILE.decompress.txt beside it", {}, run_clean};

}  // namespace nettoyer::cli
