/*
 * Both factories start from an empty guard and fill it in a fixed order, the run's lock first and
 * the profile's hold second, so waiting for another clean happens before the profile is touched.
 * for_file only settles which folder is meant. A refusal is thrown while a unique_ptr owns the
 * half-filled guard, so whatever it had already taken goes with it.
 */
#include "cli/sessions/InPlaceGuard.h"

#include <variant>

#include "cli/CommandErrors.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/tool/Identity.h"
#include "platform/tool/RunLockPlace.h"

namespace nettoyer::cli {
namespace {

constexpr std::u16string_view kRunLockName = u".nettoyer-lock";

}  // namespace

std::unique_ptr<InPlaceGuard> InPlaceGuard::for_file(const std::string& name, const std::u16string& path,
                                                     Hold hold) {
    const std::optional<std::u16string> folder = profile::profile_folder_of(path);
    // Outside a profile folder there is no profile to hold, so `hold` plays no part here.
    if (!folder) {
        std::unique_ptr<InPlaceGuard> guard(new InPlaceGuard);
        guard->take_run_lock(name, folder_holding(path));
        return guard;
    }
    return for_profile(name + ": the profile folder " + shown_path(*folder), *folder, hold);
}

std::unique_ptr<InPlaceGuard> InPlaceGuard::for_profile(const std::string& heading, const std::u16string& folder,
                                                        Hold hold) {
    std::unique_ptr<InPlaceGuard> guard(new InPlaceGuard);
    guard->take_run_lock(heading, folder);
    if (hold == Hold::RunLockAndProfile) guard->hold_profile(heading, folder);
    return guard;
}

// Resetting profile_ by hand keeps it going before the run's lock even if the members are declared
// in another order.
InPlaceGuard::~InPlaceGuard() { profile_.reset(); }

void InPlaceGuard::take_run_lock(const std::string& heading, const std::u16string& folder) {
    const std::u16string lock_path = run_lock_place(folder, kRunLockName);
    auto taken = LockFile::take_waiting(lock_path, LockFile::Removal::Remove, kPatience);
    if (const LockBusy* busy = std::get_if<LockBusy>(&taken)) {
        const std::string holder = busy->holder ? " (process " + std::to_string(*busy->holder) + ")" : "";
        // kPatience counts milliseconds: 3000 reads as "3 seconds", while a patience under 1000
        // would read as 0.
        throw CommandFailure(heading + ": another clean" + holder + " is at work on it and still was after " +
                             std::to_string(kPatience.count() / 1000) + " seconds; nothing done");
    }
    run_lock_ = std::move(std::get<std::unique_ptr<LockFile>>(taken));
    run_lock_path_ = lock_path;
}

void InPlaceGuard::hold_profile(const std::string& heading, const std::u16string& folder) {
    auto taken = profile::ProfileHold::take(folder);
    // No patience is passed here, unlike for the run's lock, and the refusal is NothingToClean
    // rather than CommandFailure.
    if (const profile::ProfileLock* held = std::get_if<profile::ProfileLock>(&taken)) {
        throw NothingToClean(heading + " is in use by a browser: " + held->description + "; quit it first; nothing done");
    }
    profile_ = std::move(std::get<std::unique_ptr<profile::ProfileHold>>(taken));
}

std::optional<std::string> InPlaceGuard::lost() const {
    // run_lock_ needs no null check, since both factories take it before they hand out a guard.
    if (!run_lock_->still_at_name()) {
        return "the lock file " + shown_path(run_lock_path_) + " was removed or replaced meanwhile";
    }
    if (profile_) {
        if (std::optional<std::string> why = profile_->lost()) return "the profile's hold was lost: " + *why;
    }
    return std::nullopt;
}

}  // namespace nettoyer::cli
