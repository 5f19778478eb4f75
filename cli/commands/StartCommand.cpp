#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandErrors.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/commands/CleanTarget.h"
#include "cli/commands/Commands.h"
#include "cli/reports/Messages.h"
#include "cli/reports/TextLayout.h"
#include "cli/sessions/ProfileSelection.h"
#include "cli/sessions/SessionTargets.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/tool/ProgramStart.h"
#include "profile/BrowserProgram.h"
#include "profile/ProfileError.h"
#include "profile/SessionFiles.h"

namespace nettoyer::cli {
namespace {

// What the start works on, found before anything is touched: the profile
// to clean, when one was found, and the words that name the profile to
// the browser.
struct Launch {
    std::optional<SelectedProfile> selected;
    std::vector<std::u16string> profile_words;
    profile::ProgramCommand command;
};

// The program --program names, found as env(1) finds it: a bare name in
// the search path, anything else as the file it names.
profile::ProgramCommand named_program(const std::string& name) {
    const ProgramLookup lookup = look_up_program(to_path(name));
    switch (lookup.outcome) {
        case ProgramLookup::Outcome::Runnable: return {lookup.program, {}};
        case ProgramLookup::Outcome::NotExecutable:
            throw CommandFailure(shown_path(lookup.program) + ": not executable (no program this user may run); "
                                 "nothing done");
        case ProgramLookup::Outcome::NotFound: break;
    }
    const std::string where = lookup.searched.empty() ? "" : " in the search path " + shown_path(lookup.searched);
    throw CommandFailure(shown_name(name) + ": not found" + where + "; nothing done");
}

// The program --program names, or the one of `installation`.
profile::ProgramCommand program_of(const StartOptions& options, const profile::Installation& installation) {
    if (options.program) return named_program(*options.program);
    const profile::ProgramSearch search = profile::find_browser_program(installation);
    if (search.found) return *search.found;
    std::string looked;
    for (const std::u16string& place : search.looked) looked += kListItem + shown_path(place);
    throw CommandFailure("no program of " + profile::installation_name(installation) +
                         " found; give --program NAME|PATH; nothing done" +
                         (looked.empty() ? "; none is known on this system" : "; looked for:" + looked));
}

// The installation of the profile, or of the browser --browser names
// where the profile is a folder no list names or none was found.
profile::Installation installation_of(const StartOptions& options, const std::optional<SelectedProfile>& selected) {
    if (selected && !selected->profile.installation.browser.empty()) return selected->profile.installation;
    return profile::chosen_installation(options.browser.value_or("Firefox"));
}

// A --profile that names no profile the lists hold is the browser's to
// take: a folder (a name with a separator) for its --profile, which makes
// it, from the root so that it is never taken for an option; a name for
// its -P, which finds or offers it. Only the empty name means nothing to
// it.
std::vector<std::u16string> words_for_unlisted(const std::string& wanted) {
    if (wanted.empty()) throw UsageError("--profile takes a profile's name or folder, not an empty word");
    const std::u16string name = to_path(wanted);
    for (const char16_t c : name) {
        if (is_path_separator(c)) return {u"--profile", absolute_path(name)};
    }
    return {u"-P", name};
}

// Root starting a browser in another user's profile would leave files of
// root's there, which that user could no longer change: the user starts
// their own browser. No list, or no such profile, is no reason to keep
// anyone from the browser: it starts with nothing cleaned, and makes its
// profile as it always does.
Launch launch_of(OwnerIdentities& identities, const StartOptions& options) {
    Launch launch;
    try {
        launch.selected = options.profile ? select_profile(identities, *options.profile, options.browser)
                                          : select_default_profile(identities, options.browser);
    } catch (const profile::ProfileError& e) {
        if (options.profile) launch.profile_words = words_for_unlisted(*options.profile);
        report_detail("nothing to clean, the browser finds or makes its profile: " + list_lines(e.what(), "  ") + "\n");
    }
    if (launch.selected) {
        if (launch.selected->owner_identity) {
            throw CommandFailure(profile_heading(launch.selected->profile) + " is another user's: a browser started "
                                 "here would run as root in it; start it as that user; nothing done");
        }
        launch.profile_words = {u"--profile", absolute_path(launch.selected->profile.folder)};
    }
    launch.command = program_of(options, installation_of(options, launch.selected));
    return launch;
}

// The clean `clean --profile DIR --in-place` does, on the profile
// `selected` as chosen already, held until its replace is done and let go
// when it returns; answers the clean's outcome. A profile without a
// session file has nothing to clean, which -v says. A clean that fails has
// left the session as it was; it is said in one line, and the browser
// starts all the same, as a launcher must never keep anyone from it.
std::optional<RunOutcome> clean_before_start(OwnerIdentities& identities, const StartOptions& options,
                                             const SelectedProfile& selected) {
    const profile::Profile& profile = selected.profile;
    try {
        if (profile::session_files(profile.folder).empty()) {
            report_detail(profile_heading(profile) + " holds no session file yet: nothing to clean\n");
            return std::nullopt;
        }
        CleanWork work = CleanWork::in_place(kAnyText, options.backup);
        if (options.backup == BackupScheme::Numbered) work.keep = options.keep.value_or(kStartKeeps);
        TargetChoice choice;
        choice.hold = work.hold();
        choice.run = work.settings;
        choice.refuse_companion = true;
        SessionTargets targets = SessionTargets::of_profile(identities, selected, choice);
        std::optional<RunOutcome> outcome;
        static_cast<void>(targets.for_each([&](SessionTarget& target) { outcome = clean_target(target, work); }));
        return outcome;
    } catch (const std::bad_alloc&) {
        print_error(profile_heading(profile) + ": out of memory; the session is left as it was");
    } catch (const Error& e) {
        print_failure(e);
    }
    return std::nullopt;
}

}  // namespace

// On POSIX the tool becomes the browser (exec), so the exit status is the
// browser's; on Windows it starts the browser and ends. A browser that
// holds the profile already gets the start too: it opens a window of its
// own, and the session it is using is left alone.
int run_start(const StartOptions& options) {
    if (options.keep && options.backup != BackupScheme::Numbered) {
        throw UsageError("--keep counts numbered backups; give --backup=numbered");
    }
    OwnerIdentities identities;
    const Launch launch = launch_of(identities, options);
    if (launch.selected && launch.selected->lock.state == profile::LockState::Held) {
        report_detail(profile_heading(launch.selected->profile) + " is in use by a browser: " +
                      launch.selected->lock.description + "; starting it without a clean\n");
    } else if (launch.selected) {
        static_cast<void>(clean_before_start(identities, options, *launch.selected));
    }
    std::vector<std::u16string> arguments = launch.command.arguments;
    arguments.insert(arguments.end(), launch.profile_words.begin(), launch.profile_words.end());
    for (const std::string& argument : options.browser_arguments) arguments.push_back(to_path(argument));
    report_detail("Starting " + shown_path(launch.command.program) + "\n");
    hand_over_to(launch.command.program, arguments);
    return kExitSuccess;
}

}  // namespace nettoyer::cli
