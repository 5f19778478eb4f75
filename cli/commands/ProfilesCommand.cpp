#include <string>

#include "cli/commandline/ExitStatus.h"
#include "cli/commands/Commands.h"
#include "cli/reports/Messages.h"
#include "cli/reports/ProfilesJson.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/ProfileSelection.h"
#include "cli/sessions/SessionFileReading.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/tool/StandardStreams.h"
#include "profile/ProfileCatalog.h"
#include "profile/ProfileLock.h"
#include "profile/SessionFiles.h"

namespace nettoyer::cli {
namespace {

std::string session_files_lines(const profile::Profile& profile, std::int64_t now) {
    const std::vector<profile::SessionFile> files = profile::session_files(profile.folder);
    std::string lines = files.empty() ? "  no session files\n" : "";
    SessionFileReadings readings;
    for (const profile::SessionFile& file : files) {
        const SessionFileReading& reading = readings.emplace(file.path, read_session_file(file.path)).first->second;
        lines += "  " + file.label + ": " + reading_line(reading, now) + "\n";
    }
    return lines + "  next start: " + next_session_of(profile, readings).reason + "\n";
}

// The profile's lock and session files are read with the rights of its
// list's owner, or where root alone controls the list, of the folder's
// (OwnerIdentity.h): what that user may not read is said as such.
std::string profile_lines(OwnerIdentities& identities, const profile::Profile& profile, std::int64_t now) {
    const bool list_decides = !profile.list.empty() && owner_to_work_as(profile.list);
    const std::unique_ptr<AssumedUser> owner_identity =
        identities.work_as_owner(list_decides ? profile.list : profile.folder);
    std::string lines = "Profile '" + shown_text(profile.name) + "'" + (profile.is_default ? " (default)" : "") +
                        "\n  folder: " + shown_path(profile.folder);
    if (target_info(profile.folder).kind != PathKind::Folder) return lines + " (does not exist)\n";
    lines += "\n  lock: " + profile::profile_lock(profile.folder).description + "\n";
    return lines + session_files_lines(profile, now);
}

// The listing, the profiles grouped under the browser and place whose
// list names them: "Firefox (Snap) in FOLDER:".
std::string catalog_lines(const profile::Catalog& catalog) {
    const std::int64_t now = current_time();
    OwnerIdentities identities;
    std::string lines;
    std::u16string root;
    for (const profile::Profile& profile : catalog.profiles) {
        if (profile.root != root) {
            root = profile.root;
            lines += profile::installation_name(profile.installation) + " in " + shown_path(root) + ":\n";
        }
        lines += profile_lines(identities, profile, now);
    }
    return lines;
}

}  // namespace

// Every list is read; one that cannot be is a line on standard error and
// makes the status a failure, the others are still shown. With --names,
// only the profiles' names, one a line, as shell completion takes them.
// With --json, one document whatever was found, for a script to read: no
// list at all is its problem, as it is the listing's failure.
int run_profiles(const ProfilesOptions& options) {
    const std::vector<profile::ProfilePlace> places = profile::profile_places(options.browser);
    const profile::Catalog catalog = options.json ? profile::survey_places(places) : profile::read_catalog(places);
    std::string names;
    for (const profile::Profile& profile : catalog.profiles) names += shown_text(profile.name) + "\n";
    write_standard_output(options.json    ? profiles_json(catalog, places) + std::string(kLineEnd)
                          : options.names ? names
                                          : catalog_lines(catalog));
    for (const std::string& problem : catalog.problems) print_error(problem);
    return catalog.problems.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace nettoyer::cli
