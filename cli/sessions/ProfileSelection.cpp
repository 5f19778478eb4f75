#include "cli/sessions/ProfileSelection.h"

#include "cli/CommandErrors.h"
#include "cli/reports/Messages.h"
#include "cli/sessions/OwnerIdentity.h"
#include "platform/ShownText.h"
#include "platform/tool/StandardStreams.h"
#include "profile/ProfileError.h"

namespace nettoyer::cli {

namespace {

// Two profiles of one name is no failure of the work but a name that does
// not say which: the command line is to say it, by the browser or its
// package where their installations differ, or by the folder.
std::string ambiguity(const std::vector<profile::Profile>& matches) {
    std::string candidates;
    bool installations_differ = false;
    for (const profile::Profile& match : matches) {
        candidates += kListItem + shown_path(match.folder) + " (" + profile::installation_name(match.installation) + ")";
        installations_differ = installations_differ || match.installation != matches.front().installation;
    }
    return std::to_string(matches.size()) + " profiles are named '" + shown_text(matches.front().name) + "'; give " +
           (installations_differ ? "--browser NAME or " : "") + "the profile's folder instead:" + candidates;
}

// Several installations each start with a default of their own: which
// browser is meant is the command line's to say.
std::string several_defaults(const std::vector<profile::Profile>& defaults) {
    std::string candidates;
    for (const profile::Profile& candidate : defaults) {
        candidates += kListItem + profile::installation_name(candidate.installation) + ": '" +
                      shown_text(candidate.name) + "' in " + shown_path(candidate.folder);
    }
    return std::to_string(defaults.size()) + " installations have a default profile; give --profile NAME|DIR or " +
           "--browser NAME:" + candidates;
}

// The profile, asked about with the rights of its list's owner, or of its
// folder's when it was named by its folder (OwnerIdentity.h).
SelectedProfile selected(OwnerIdentities& identities, profile::Profile profile) {
    std::unique_ptr<AssumedUser> owner_identity =
        profile.list.empty() ? identities.work_as_owner(profile.folder)
                             : identities.work_as_list_owner(profile.list, profile.folder, profile_heading(profile));
    profile::ProfileLock lock = profile::profile_lock(profile.folder);
    return {std::move(owner_identity), std::move(profile), std::move(lock)};
}

}  // namespace

SelectedProfile select_profile(OwnerIdentities& identities, const std::string& wanted,
                               const std::optional<std::string>& browser) {
    std::vector<profile::Profile> found = profile::find_profiles(profile::profile_places(browser), wanted);
    if (found.size() > 1) throw UsageError(ambiguity(found));
    return selected(identities, std::move(found.front()));
}

SelectedProfile select_default_profile(OwnerIdentities& identities, const std::optional<std::string>& browser) {
    const profile::Catalog catalog = profile::read_catalog(profile::profile_places(browser));
    std::vector<profile::Profile> defaults;
    for (const profile::Profile& listed : catalog.profiles) {
        if (listed.is_default) defaults.push_back(listed);
    }
    if (defaults.size() > 1) throw UsageError(several_defaults(defaults));
    if (defaults.empty()) {
        std::string lists;
        for (const std::u16string& list : catalog.lists) lists += kListItem + shown_path(list);
        throw profile::ProfileError("no profile is marked as the default; give --profile NAME|DIR; the lists:" +
                                    lists);
    }
    return selected(identities, std::move(defaults.front()));
}

namespace {

std::string named(const profile::Profile& profile) {
    return std::string("'").append(shown_text(profile.name)).append("' (").append(shown_path(profile.folder)).append(")");
}

}  // namespace

std::string profile_heading(const profile::Profile& profile, HeadingAt at) {
    return (at == HeadingAt::LineStart ? "Profile " : "profile ") + named(profile);
}

std::string next_session_lines(const profile::Profile& profile, const profile::NextSession& next) {
    return profile_heading(profile, HeadingAt::LineStart) + "\n  next start: " + next.reason + "\n";
}

profile::NextSession next_session_of(const profile::Profile& profile, const SessionFileReadings& known) {
    return profile::next_session(profile.folder, [&known](const std::u16string& path) {
        const auto found = known.find(path);
        return browser_problem(found != known.end() ? found->second : read_session_file(path));
    });
}

void report_stale_lock(const profile::ProfileLock& lock) {
    if (lock.state == profile::LockState::Stale) report_detail("  lock: " + lock.description + "\n");
}

}  // namespace nettoyer::cli
