// What a clean holds while it works, so that one clean at a time works on
// a file or on a profile, and no browser starts on a profile whose
// session is being replaced. Every clean takes the run's own lock, the
// lock file ".nettoyer-lock" of the file's folder or the profile's (one
// name whatever the file's, so it is never too long where FILE.bak is
// not; platform/tool/RunLockPlace.h says where it lies when others may
// write in that folder), waited for a few seconds while another clean
// holds it. An in-place clean of a profile or of a file in a profile
// folder then holds the profile too, as the browser holds it
// (profile/ProfileHold.h). The system drops both when the process ends;
// the lock files go when the guard does.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/tool/LockFile.h"
#include "profile/ProfileHold.h"

namespace nettoyer::cli {

class InPlaceGuard {
public:
    // How long a clean waits for another one at work in the same folder or
    // profile before it gives up.
    static constexpr std::chrono::milliseconds kPatience{3000};

    // Whether the profile is held besides the run's lock: whatever
    // replaces a session file must keep a browser off (the default); a
    // clean beside the file changes nothing the browser reads.
    enum class Hold { RunLock, RunLockAndProfile };

    // The guard of the file `path`, named `name` on the command line; the
    // profile's when the file lies in a profile folder. Raises
    // CommandFailure, naming the holder's process where the system tells
    // it, while another clean holds the file or profile (after waiting),
    // NothingToClean (CommandErrors.h) while a browser holds the profile
    // it is to hold; FileCreateError when a lock file cannot be made.
    static std::unique_ptr<InPlaceGuard> for_file(const std::string& name, const std::u16string& path,
                                                  Hold hold = Hold::RunLockAndProfile);

    // The guard of the profile folder `folder`, which messages name as
    // `heading` ("profile 'work' (FOLDER)"). Raises as for_file.
    static std::unique_ptr<InPlaceGuard> for_profile(const std::string& heading, const std::u16string& folder,
                                                     Hold hold = Hold::RunLockAndProfile);

    ~InPlaceGuard();
    InPlaceGuard(const InPlaceGuard&) = delete;
    InPlaceGuard& operator=(const InPlaceGuard&) = delete;

    // Why the guard no longer keeps others off (a lock file removed or
    // replaced, the profile's link changed), as a message; nothing while it
    // does. Asked again just before the source is replaced.
    std::optional<std::string> lost() const;

private:
    InPlaceGuard() = default;
    // Takes the run's lock of the folder `folder`; `heading` opens the
    // refusal.
    void take_run_lock(const std::string& heading, const std::u16string& folder);
    // Takes the hold of the profile folder `folder`; `heading` opens the
    // refusal.
    void hold_profile(const std::string& heading, const std::u16string& folder);

    std::u16string run_lock_path_;
    std::unique_ptr<LockFile> run_lock_;
    std::unique_ptr<profile::ProfileHold> profile_;  // released before the run's lock
};

}  // namespace nettoyer::cli
