#include <string>

#include "cli/commandline/ExitStatus.h"
#include "cli/commands/Commands.h"
#include "cli/reports/Messages.h"
#include "cli/reports/ProfilesJson.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/ProfileSurvey.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/tool/StandardStreams.h"
#include "profile/ProfileCatalog.h"

namespace nettoyer::cli {
namespace {

std::string session_files_lines(const ProfileSurvey& survey, std::int64_t now) {
    std::string lines = survey.files.empty() ? "  no session files\n" : "";
    for (const profile::SessionFile& file : survey.files) {
        lines += "  " + file.label + ": " + reading_line(survey.readings.at(file.path), now) + "\n";
    }
    return lines + "  next start: " + survey.next->reason + "\n";
}

// What the profile's survey found: what its list's owner may not read is
// said as such.
std::string profile_lines(OwnerIdentities& identities, const profile::Profile& profile, std::int64_t now) {
    const ProfileSurvey survey = survey_profile(identities, profile);
    std::string lines = "Profile '" + shown_text(profile.name) + "'" + (profile.is_default ? " (default)" : "") +
                        (profile.group.empty() ? "" : "\n  group: " + shown_text(profile.group)) +
                        "\n  folder: " + shown_path(profile.folder);
    if (survey.folder_problem) return lines + " (" + *survey.folder_problem + ")\n";
    lines += "\n  lock: " + survey.lock->description + "\n";
    return lines + session_files_lines(survey, now);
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

// Each profile's survey, in the catalog's order.
std::vector<ProfileSurvey> surveys_of(const profile::Catalog& catalog) {
    OwnerIdentities identities;
    std::vector<ProfileSurvey> surveys;
    for (const profile::Profile& profile : catalog.profiles) surveys.push_back(survey_profile(identities, profile));
    return surveys;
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
    write_standard_output(options.json    ? profiles_json(catalog, places, surveys_of(catalog)) + std::string(kLineEnd)
                          : options.names ? names
                                          : catalog_lines(catalog));
    for (const std::string& problem : catalog.problems) print_error(problem);
    return catalog.problems.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace nettoyer::cli
