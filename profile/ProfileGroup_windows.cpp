#include "profile/ProfileGroup.h"

#include "profile/ProfileError.h"

namespace nettoyer::profile {

// Debian has no SQLite built for MinGW, and the tool takes its
// dependencies from Debian's packages only.
std::vector<GroupMember> group_members(const std::u16string&) {
    throw ProfileError("this build of the tool reads no profile group (it has no SQLite)");
}

}  // namespace nettoyer::profile
