/*
 * Surveys a profile's folder under one assumed identity: lock, session files, a reading of each,
 * then the file chosen next.
 */
#include "cli/sessions/ProfileSurvey.h"

#include <memory>

#include "cli/sessions/ProfileSelection.h"
#include "platform/PathInfo.h"
#include "platform/tool/Identity.h"

namespace nettoyer::cli {

ProfileSurvey survey_profile(OwnerIdentities& identities, const profile::Profile& profile) {
    const bool list_decides = !profile.list.empty() && owner_to_work_as(profile.list);
    // Held until the function returns, so every read below is made with these rights.
    const std::unique_ptr<AssumedUser> owner_identity =
        identities.work_as_owner(list_decides ? profile.list : profile.folder);
    ProfileSurvey survey;
    survey.folder_problem = folder_problem(profile.folder);
    // The lock, files and next choice stay at their defaults here.
    if (survey.folder_problem) return survey;
    survey.lock = profile::profile_lock(profile.folder);
    survey.files = profile::session_files(profile.folder);
    for (const profile::SessionFile& file : survey.files) survey.readings.emplace(file.path, read_session_file(file.path));
    // Handing over the readings by path spares a second read of those files.
    survey.next = next_session_of(profile, survey.readings);
    return survey;
}

}  // namespace nettoyer::cli
