#include "cli/ProfileSelection.h"

#include "cli/OwnerIdentity.h"
#include "platform/ShownText.h"

namespace nettoyer::cli {

SelectedProfile select_profile(const std::string& wanted) {
    profile::Profile found = profile::find_profile(profile::profile_roots(), wanted);
    std::unique_ptr<AssumedUser> owner_identity = work_as_owner(found.folder);
    profile::ProfileLock lock = profile::profile_lock(found.folder);
    return {std::move(owner_identity), std::move(found), std::move(lock)};
}

namespace {

std::string named(const profile::Profile& profile) {
    return "'" + shown_text(profile.name) + "' (" + shown_path(profile.folder) + ")";
}

}  // namespace

std::string profile_heading(const profile::Profile& profile) { return "profile " + named(profile); }

std::string profile_title(const profile::Profile& profile) { return "Profile " + named(profile); }

std::string next_session_lines(const profile::Profile& profile, const profile::NextSession& next) {
    return profile_title(profile) + "\n  next start: " + next.reason + "\n";
}

profile::NextSession next_session_of(const profile::Profile& profile, const SessionFileReadings& known) {
    return profile::next_session(profile.folder, [&known](const std::u16string& path) {
        // A reading already in `known` spares a second read of the file; with the empty default,
        // each path asked about is read here.
        const auto found = known.find(path);
        return found != known.end() ? found->second.problem : read_session_file(path).problem;
    });
}

}  // namespace nettoyer::cli
