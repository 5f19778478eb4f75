// The tool's side of working with a folder owner's rights (Identity.h):
// what a command holds while it works in a folder, and the one line that
// says whose rights they are.
#pragma once

#include <memory>
#include <string>

#include "platform/tool/Identity.h"

namespace nettoyer::cli {

// The owner's identity for the work in `folder`, when the tool runs as
// root and another user owns it (owner_to_work_as), held until the result
// goes; nothing to hold otherwise, nor while an identity is held already
// (the rights of the work around it hold). The first time in a run that a user is
// taken on, standard error gets "nettoyer: working as user
// NAME (uid N), the owner of FOLDER". Raises Error when the system refuses
// the switch: nothing is then done in the folder.
std::unique_ptr<AssumedUser> work_as_owner(const std::u16string& folder);

}  // namespace nettoyer::cli
