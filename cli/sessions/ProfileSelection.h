// The browser profile that a command names with --profile NAME|DIR, its
// lock, and the session file the browser will read from it next.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/SessionFileReading.h"
#include "platform/tool/Identity.h"
#include "profile/ProfileCatalog.h"
#include "profile/ProfileLock.h"
#include "profile/SessionFiles.h"

namespace nettoyer::cli {

struct SelectedProfile {
    std::unique_ptr<AssumedUser> owner_identity;  // while the profile is worked on (OwnerIdentity.h)
    profile::Profile profile;
    profile::ProfileLock lock;
};

// The profile `wanted` names among the lists of the places the
// environment points at (only `browser`'s when given), with its lock
// state, asked with the rights `identities` gives the profile (the owner
// of the list that names it, or of the folder named), which are held as
// long as the result is. Raises ProfileError when there is no such
// profile, UsageError naming the candidates when more than one has that
// name, CommandFailure when the list's owner may not write in the folder.
SelectedProfile select_profile(OwnerIdentities& identities, const std::string& wanted,
                               const std::optional<std::string>& browser);

// The profile the browser starts with when it is given none: the one its
// installation's list marks as the default (only `browser`'s lists when
// given), as select_profile holds it. Raises UsageError naming them when
// more than one installation has a default, ProfileError when none has,
// and as read_catalog.
SelectedProfile select_default_profile(OwnerIdentities& identities, const std::optional<std::string>& browser);

// Where a line names a profile: within it, or at its start, as a report's
// lines start.
enum class HeadingAt { WithinLine, LineStart };
// "profile 'NAME' (FOLDER)", as messages name it; "Profile 'NAME'
// (FOLDER)" at a line's start.
std::string profile_heading(const profile::Profile& profile, HeadingAt at = HeadingAt::WithinLine);

// The lines, each ended by '\n', that open a command's report on the
// profile: "Profile 'NAME' (FOLDER)" and which file the next start reads.
std::string next_session_lines(const profile::Profile& profile, const profile::NextSession& next);

// The file the browser will read at its next start, each candidate read
// as the browser would read it, or taken from `known` where it was read.
profile::NextSession next_session_of(const profile::Profile& profile, const SessionFileReadings& known = {});

// Under -v, a lock a browser left when it quit, as `profiles` says it: a
// line "  lock: ..." to follow the profile's title.
void report_stale_lock(const profile::ProfileLock& lock);

}  // namespace nettoyer::cli
