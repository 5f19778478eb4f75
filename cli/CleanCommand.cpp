#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/InPlaceReplace.h"
#include "cli/RunReport.h"
#include "session/CleaningRun.h"

namespace nettoyer::cli {
namespace {

constexpr std::string_view kInPlace = "--in-place";
const OptionSpec kOptions[] = {{kInPlace, false}};

// Puts the cleaned container of a completed run in place of the file
// `name`, saying on which stream how that went. Answers whether it did.
bool replace_source(const std::string& name, InPlaceReplace& replacement) {
    try {
        replacement.run();
    } catch (const CommandFailure& e) {
        print_error(name + ": " + e.what());
        return false;
    }
    std::cout << "  replaced it with the cleaned session; the original is now " << name << ".bak" << std::endl;
    return true;
}

// Cleans one file, summarising a completed run on standard output and
// giving any other one line on standard error. With a replacement, the
// source is first checked to be replaceable (nothing is run otherwise),
// and after the run it takes the cleaned container. Answers whether all of
// it succeeded.
bool clean_one(const std::string& name, const std::u16string& path, InPlaceReplace* replacement) {
    if (replacement != nullptr) {
        if (const std::optional<std::string> refusal = replacement->refusal()) {
            print_error(name + ": " + *refusal + "; nothing done");
            return false;
        }
    }
    const RunOutcome outcome = clean_moz_file(path);
    if (!run_completed(outcome)) {
        print_error(run_failure(name, outcome));
        return false;
    }
    std::cout << run_summary(name, outcome);
    if (replacement != nullptr) {
        std::cout << std::flush;
        return replace_source(name, *replacement);
    }
    std::cout << siblings_line(path, outcome) << std::flush;
    return true;
}

// Every file is tried; the status says whether every one succeeded.
int run_clean(const Arguments& arguments) {
    if (arguments.operands.empty()) throw UsageError("no FILE given");
    const std::unique_ptr<ReplaceOperations> operations =
        arguments.has(kInPlace) ? system_replace_operations() : nullptr;
    bool all_succeeded = true;
    for (const std::string& name : arguments.operands) {
        const std::u16string path = to_path(name);
        std::unique_ptr<InPlaceReplace> replacement =
            operations ? std::make_unique<InPlaceReplace>(*operations, path) : nullptr;
        all_succeeded = clean_one(name, path, replacement.get()) && all_succeeded;
    }
    return all_succeeded ? kExitSuccess : kExitFailure;
}

}  // namespace

const Command kCleanCommand{"clean", "clean [--in-place] FILE...",
                            "clean each session file into three files beside it; --in-place replaces it, keeping "
                            "FILE.bak",
                            kOptions, run_clean};

}  // namespace nettoyer::cli
