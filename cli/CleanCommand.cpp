#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/InPlaceReplace.h"
#include "cli/ProfileSelection.h"
#include "cli/RunReport.h"
#include "session/CleaningRun.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

constexpr std::string_view kInPlace = "--in-place";
constexpr std::string_view kAllSessionFiles = "--all-session-files";
const OptionSpec kOptions[] = {{kInPlace, false}, {kProfileOption, true}, {kAllSessionFiles, false}};

// A file to clean: as messages name it, and its path.
struct Target {
    std::string name;
    std::u16string path;
};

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

Target target_of(const std::u16string& path) { return {utf16_to_utf8(path), path}; }

// Every session file of the profile, the backups the browser falls back
// to included.
std::vector<Target> every_session_file(const profile::Profile& profile) {
    std::vector<Target> targets;
    for (const profile::SessionFile& file : profile::session_files(profile.folder)) targets.push_back(target_of(file.path));
    if (targets.empty()) throw CommandFailure(profile_heading(profile) + " holds no session file; nothing done");
    std::cout << profile_title(profile) << ": every session file\n";
    return targets;
}

// The session files of the profile --profile names: the one the browser
// reads next, or every one. Raises CommandFailure, before anything is
// touched, while a browser holds the profile, for it would write its
// session again; a stale lock is reported and passed.
std::vector<Target> profile_targets(const std::string& wanted, bool all_files) {
    const SelectedProfile selected = select_profile(wanted);
    if (selected.lock.state == profile::LockState::Held) {
        throw CommandFailure(profile_heading(selected.profile) + " is in use by a browser: " +
                             selected.lock.description + "; quit it first; nothing done");
    }
    if (selected.lock.state == profile::LockState::Stale) {
        std::cout << "Profile lock: " << selected.lock.description << "; going on\n";
    }
    if (all_files) return every_session_file(selected.profile);
    const profile::NextSession next = next_session_of(selected.profile);
    if (!next.file) throw CommandFailure(profile_heading(selected.profile) + ": " + next.reason + "; nothing done");
    std::cout << next_session_lines(selected.profile, next);
    return {target_of(next.file->path)};
}

std::vector<Target> targets_of(const Arguments& arguments) {
    const std::optional<std::string> wanted = arguments.value(kProfileOption);
    if (wanted && !arguments.operands.empty()) throw UsageError("give FILE... or --profile, not both");
    if (wanted) return profile_targets(*wanted, arguments.has(kAllSessionFiles));
    if (arguments.has(kAllSessionFiles)) throw UsageError("--all-session-files needs --profile");
    if (arguments.operands.empty()) throw UsageError("no FILE given");
    std::vector<Target> targets;
    for (const std::string& name : arguments.operands) targets.push_back({name, to_path(name)});
    return targets;
}

// Every file is tried; the status says whether every one succeeded.
int run_clean(const Arguments& arguments) {
    const std::vector<Target> targets = targets_of(arguments);
    const std::unique_ptr<ReplaceOperations> operations =
        arguments.has(kInPlace) ? system_replace_operations() : nullptr;
    bool all_succeeded = true;
    for (const Target& target : targets) {
        std::unique_ptr<InPlaceReplace> replacement =
            operations ? std::make_unique<InPlaceReplace>(*operations, target.path) : nullptr;
        all_succeeded = clean_one(target.name, target.path, replacement.get()) && all_succeeded;
    }
    return all_succeeded ? kExitSuccess : kExitFailure;
}

}  // namespace

const Command kCleanCommand{"clean",
                            "clean [--in-place] FILE... | clean --profile NAME|DIR [--in-place] [--all-session-files]",
                            "clean each session file into three files beside it, or the one the profile's browser "
                            "reads next (every one with --all-session-files); --in-place replaces it, keeping FILE.bak",
                            kOptions, run_clean};

}  // namespace nettoyer::cli
