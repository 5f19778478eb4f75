// What an in-place clean holds while it works, so that one clean at a time
// works on a file or on a profile, and no browser starts on a profile whose
// session is being replaced: first the run's own lock, the lock file
// ".nettoyer-lock" in the file's folder or in the profile's (one name
// whatever the file's, so it is never too long where FILE.bak is not),
// waited for a few seconds while another clean holds it; then, for a
// profile or a file in a profile folder, the profile itself as the browser
// holds it (profile/ProfileHold.h). The system drops both when the process
// ends; the lock files go when the guard does.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/LockFile.h"
#include "profile/ProfileHold.h"

namespace nettoyer::cli {

class InPlaceGuard {
public:
    // How long a clean waits for another one at work in the same folder or
    // profile before it gives up.
    static constexpr std::chrono::milliseconds kPatience{3000};

    // The guard of the file `path`, named `name` on the command line; the
    // profile's when the file lies in a profile folder. Raises
    // CommandFailure, naming the holder's process where the system tells
    // it, while another clean holds the file or profile (after waiting),
    // or a browser the profile; FileCreateError when a lock file cannot be
    // made.
    static std::unique_ptr<InPlaceGuard> for_file(const std::string& name, const std::u16string& path);

    // The guard of the profile folder `folder`, which messages name as
    // `heading` ("profile 'work' (FOLDER)"). Raises as for_file.
    static std::unique_ptr<InPlaceGuard> for_profile(const std::string& heading, const std::u16string& folder);

    ~InPlaceGuard();
    InPlaceGuard(const InPlaceGuard&) = delete;
    InPlaceGuard& operator=(const InPlaceGuard&) = delete;

    // Why the guard no longer keeps others off (a lock file removed or
    // replaced, the profile's link changed), as a message; nothing while it
    // does. Asked again just before the source is replaced.
    std::optional<std::string> lost() const;

private:
    InPlaceGuard() = default;
    // Takes the run's lock at `lock_path`; `heading` opens the refusal.
    void take_run_lock(const std::string& heading, const std::u16string& lock_path);
    // Takes the hold of the profile folder `folder`; `heading` opens the
    // refusal.
    void hold_profile(const std::string& heading, const std::u16string& folder);

    std::u16string run_lock_path_;
    std::unique_ptr<LockFile> run_lock_;
    std::unique_ptr<profile::ProfileHold> profile_;  // released before the run's lock
};

}  // namespace nettoyer::cli
