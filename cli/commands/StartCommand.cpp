#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/commandline/CommandErrors.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commandline/FileNames.h"
#include "cli/commands/Commands.h"
#include "cli/reports/Messages.h"
#include "cli/sessions/ProfileSelection.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/tool/ProgramStart.h"
#include "profile/BrowserProgram.h"

namespace nettoyer::cli {
namespace {

// What the start works on, found before anything is touched.
struct Launch {
    profile::Profile profile;
    profile::ProfileLock lock;
    profile::ProgramCommand command;
};

// The program --program names, or the one of the profile's installation
// (the browser's own package for a folder no list names, of the browser
// --browser names).
profile::ProgramCommand program_of(const StartOptions& options, const profile::Profile& profile) {
    if (options.program) {
        const std::u16string program = to_path(*options.program);
        if (!runnable_program(program)) {
            throw CommandFailure(shown_name(*options.program) + ": no program this user may run; nothing done");
        }
        return {program, {}};
    }
    const profile::Installation installation = profile.installation.browser.empty()
                                                   ? profile::chosen_installation(options.browser.value_or("Firefox"))
                                                   : profile.installation;
    const profile::ProgramSearch search = profile::find_browser_program(installation);
    if (search.found) return *search.found;
    std::string looked;
    for (const std::u16string& place : search.looked) looked += (looked.empty() ? "" : ", ") + shown_path(place);
    throw CommandFailure("no program of " + profile::installation_name(installation) + " found (looked for " +
                         looked + "); give --program PATH; nothing done");
}

// Root starting a browser in another user's profile would leave files of
// root's there, which that user could no longer change: the user starts
// their own browser.
Launch launch_of(const StartOptions& options) {
    OwnerIdentities identities;
    SelectedProfile selected = options.profile ? select_profile(identities, *options.profile, options.browser)
                                               : select_default_profile(identities, options.browser);
    if (selected.owner_identity) {
        throw CommandFailure(profile_heading(selected.profile) + " is another user's: a browser started here would "
                             "run as root in it; start it as that user; nothing done");
    }
    profile::ProgramCommand command = program_of(options, selected.profile);
    return {std::move(selected.profile), std::move(selected.lock), std::move(command)};
}

// The clean `clean --profile DIR --in-place` does, the profile held until
// its replace is done and let go when it returns. A clean that fails has
// left the session as it was; it is said in one line, and the browser
// starts all the same, as a launcher must never keep anyone from it.
void clean_before_start(const profile::Profile& profile) {
    CleanOptions clean;
    clean.profile = name_of(profile.folder);
    clean.in_place = true;
    try {
        static_cast<void>(run_clean(clean));
    } catch (const std::bad_alloc&) {
        print_error(profile_heading(profile) + ": out of memory; the session is left as it was");
    } catch (const Error& e) {
        print_failure(e);
    }
}

}  // namespace

// On POSIX the tool becomes the browser (exec), so the exit status is the
// browser's; on Windows it starts the browser and ends. A browser that
// holds the profile already gets the start too: it opens a window of its
// own, and the session it is using is left alone.
int run_start(const StartOptions& options) {
    const Launch launch = launch_of(options);
    if (launch.lock.state == profile::LockState::Held) {
        report_detail(profile_heading(launch.profile) + " is in use by a browser: " + launch.lock.description +
                      "; starting it without a clean\n");
    } else {
        clean_before_start(launch.profile);
    }
    std::vector<std::u16string> arguments = launch.command.arguments;
    arguments.insert(arguments.end(), {u"--profile", absolute_path(launch.profile.folder)});
    for (const std::string& argument : options.browser_arguments) arguments.push_back(to_path(argument));
    report_detail("Starting " + shown_path(launch.command.program) + "\n");
    hand_over_to(launch.command.program, arguments);
    return kExitSuccess;
}

}  // namespace nettoyer::cli
