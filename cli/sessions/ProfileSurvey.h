// What `nettoyer profiles` shows of each listed profile, in text or as
// JSON: one reading of its folder, made with the rights of the user whose
// list names it, so that both forms show the same and nothing that user
// could not see.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/reports/ProfileFindings.h"
#include "cli/sessions/OwnerIdentity.h"
#include "profile/ProfileCatalog.h"
#include "profile/ProfileLock.h"
#include "profile/SessionFiles.h"

namespace nettoyer::cli {

// The survey of `profile`'s folder, read with the rights of its list's
// owner, or where root alone controls the list, of the folder's
// (OwnerIdentity.h), taken on through `identities`. Raises Error when
// the system refuses that identity, FileOpenError when
// sessionstore-backups cannot be listed.
ProfileSurvey survey_profile(OwnerIdentities& identities, const profile::Profile& profile);

}  // namespace nettoyer::cli
