// The tool's side of working with another user's rights (Identity.h):
// what a command holds while it works in a folder, and the one line that
// says whose rights they are. Two rules choose the user, when the tool
// runs as root:
// - a folder or file the command line names is worked on with the rights
//   of its folder's owner (owner_to_work_as);
// - a profile that a profiles.ini names is worked on with the rights of
//   the owner of that profiles.ini, who chose where it lies: a user's list
//   never makes root work in a folder that user could not change. Only a
//   list that root alone controls leaves the choice to the folder's owner.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/tool/Identity.h"

namespace nettoyer::cli {

// The users one command takes on, each said once however often it takes
// them on (to choose a profile's file, then to clean it). One command
// holds one.
class OwnerIdentities {
public:
    // The owner's identity for the work in `folder`, when the tool runs as
    // root and another user owns it, held until the result goes; nothing
    // otherwise, nor while an identity is held already (the rights of the
    // work around it hold). The first time a user is taken on, standard
    // error gets "nettoyer: working as user NAME (uid N), the owner of
    // FOLDER". Raises Error when the system refuses the switch: nothing is
    // then done in the folder.
    std::unique_ptr<AssumedUser> work_as_owner(const std::u16string& folder);

    // The identity for the work in the profile folder `folder` that the
    // list `list` (a profiles.ini) names: its owner's, as the header says,
    // else work_as_owner(folder). Raises CommandFailure, opened by
    // `heading`, before anything is said or done, when that owner may not
    // write in the folder; else as work_as_owner.
    std::unique_ptr<AssumedUser> work_as_list_owner(const std::u16string& list, const std::u16string& folder,
                                                    const std::string& heading);

private:
    // Says that `owner` was taken on, the first time.
    void say_once(const FolderOwner& owner);

    std::set<std::uint32_t> said_;
};

}  // namespace nettoyer::cli
