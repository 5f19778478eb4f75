// Where the tool's run lock of a folder lies, so that no one else can hold
// it. In a folder only its owner may add names to, the lock file lies in
// the folder itself: whoever else could plant one there could change the
// session anyway. In a folder others may write too (a sticky /tmp, a
// group's folder), a lock file there could be any user's, held to block
// every clean or made to lead elsewhere; the lock then lies in the
// caller's own runtime folder (/run/user/UID, or a folder of the caller's
// alone in the system's temporary folder), named after the folder's device
// and inode, so that every run of that user on the folder meets at one
// name that no other user can make.
#pragma once

#include <string>
#include <string_view>

namespace nettoyer {

// The path of the lock file `name` that serialises the runs in `folder`.
// On Windows, whose folders carry no such bits, always in the folder.
// Raises FileCreateError (the folder, the system's reason) when the
// folder cannot be examined, or when the private folder cannot be made or
// is not the caller's alone.
std::u16string run_lock_place(const std::u16string& folder, std::u16string_view name);

}  // namespace nettoyer
