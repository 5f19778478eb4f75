// Whether a browser holds a profile now. A running browser holds its
// profile on Linux with a symbolic link "lock" whose target is
// "ADDRESS:+PID" and a write lock (fcntl) on ".parentlock"; on Windows with
// "parent.lock" open without sharing. A link left by a process that is
// gone, with nothing holding .parentlock, is stale: the browser itself
// takes the profile over then, and so may the tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nettoyer::profile {

// The names in a profile folder that a running browser holds it with: its
// lock file on POSIX and on Windows, and the POSIX lock link.
inline constexpr std::u16string_view kAdvisoryLockFile = u".parentlock";
inline constexpr std::u16string_view kExclusiveLockFile = u"parent.lock";
inline constexpr std::u16string_view kLockLink = u"lock";

enum class LockState { Free, Held, Stale };

struct ProfileLock {
    LockState state = LockState::Free;
    std::optional<std::uint32_t> pid;  // the process the lock names, where it names one
    std::string description;           // e.g. "held by process 4242 (.parentlock is locked)"
};

// The lock state of the profile folder `folder`, from the files above.
// A lock whose state cannot be told (a .parentlock that cannot be asked)
// counts as held, so that nothing is changed under a running browser.
// Raises std::bad_alloc only.
ProfileLock profile_lock(const std::u16string& folder);

// A held lock as profile_lock describes one: the lock file `file`
// (".parentlock") is locked, by the process `pid` where it is known.
ProfileLock held_lock_file(std::string_view file, const std::optional<std::uint32_t>& pid);
// A held lock as profile_lock describes one: the lock link's target
// `target` names the running process `pid`.
ProfileLock held_lock_link(std::u16string_view target, std::uint32_t pid);

// The process id in a lock link's target "ADDRESS:+PID" (or the older
// "ADDRESS:PID"); nothing when it holds none.
std::optional<std::uint32_t> lock_link_pid(std::u16string_view target);

}  // namespace nettoyer::profile
