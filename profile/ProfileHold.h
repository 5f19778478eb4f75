// The profile held the way the browser holds it while it runs, for the
// whole of an in-place clean, so that a browser started meanwhile finds the
// profile in use and neither reads a session about to be replaced nor
// writes one over it. Where programs hold a folder with an advisory lock
// and a link (POSIX), that is a write lock on ".parentlock" and the
// symbolic link "lock" naming this process ("127.0.0.1:+PID"), taken in
// the browser's order; elsewhere "parent.lock" open without sharing. The
// system drops the lock when the process ends, however it ends.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/tool/LockFile.h"
#include "profile/ProfileLock.h"

namespace nettoyer::profile {

class ProfileHold {
public:
    // Takes the hold on the profile folder `folder`, creating the lock
    // file when it is missing. Answers the hold, or the lock that keeps it
    // off as profile_lock describes a held one (a lock link that names
    // another running process counts, as it does for the browser). A
    // stale link is replaced. Raises FileCreateError when a lock file or
    // the link cannot be made or opened.
    static std::variant<std::unique_ptr<ProfileHold>, ProfileLock> take(const std::u16string& folder);

    // Releases the hold: the link goes if it still names this process,
    // and the lock file if this hold made it.
    ~ProfileHold();
    ProfileHold(const ProfileHold&) = delete;
    ProfileHold& operator=(const ProfileHold&) = delete;

    // Why the hold no longer keeps a browser off (its lock file removed or
    // replaced, its link changed), or nothing while it does.
    std::optional<std::string> lost() const;

private:
    ProfileHold(std::u16string folder, std::unique_ptr<LockFile> lock);
    // Puts this process's link in place; answers the lock of the running
    // process another link names, when one does.
    std::optional<ProfileLock> place_link();

    std::u16string folder_;
    std::unique_ptr<LockFile> lock_;
    std::optional<std::u16string> link_;  // the target of the link this hold made
};

// The profile folder that the file `file` lies in: its folder, or that
// folder's parent, when it holds a profile's lock files (".parentlock",
// "parent.lock" or the link "lock"); nothing when neither does. Raises
// std::bad_alloc only.
std::optional<std::u16string> profile_folder_of(const std::u16string& file);

}  // namespace nettoyer::profile
