/*
 * Tells whether a profile folder is free, held or stale from two signs: the locks on its lock
 * files and the process its lock link names. profile_lock reads the link first, because its
 * process id fills in for a lock file whose holder is unknown. It then probes both files, and the
 * link decides the state only when neither is locked or in doubt.
 */
#include "profile/ProfileLock.h"

#include "platform/PathInfo.h"
#include "platform/Process.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/ProcessLocks.h"
#include "profile/PathJoin.h"

namespace nettoyer::profile {
namespace {

std::string by_process(const std::optional<std::uint32_t>& pid) {
    return pid ? "held by process " + std::to_string(*pid) : "held by a running browser";
}

// The hold on the lock file `name` (".parentlock" or "parent.lock"), as a
// held lock, or nothing when it is free.
std::optional<ProfileLock> held_file(const std::u16string& folder, std::u16string_view name,
                                     const std::optional<std::uint32_t>& link_pid) {
    const LockProbe probe = probe_lock(join_path(folder, name));
    const std::string file = utf16_to_utf8(name);
    switch (probe.hold) {
        case LockHold::Free: return std::nullopt;
        case LockHold::Held: {
            // A probe may report a lock with no holder or with holder 0; the link's id then stands
            // in, and without one the text says "held by a running browser".
            const std::optional<std::uint32_t> pid = probe.holder && *probe.holder != 0 ? probe.holder : link_pid;
            return ProfileLock{LockState::Held, pid, by_process(pid) + " (" + file + " is locked)"};
        }
        case LockHold::Unknown: break;
    }
    return ProfileLock{LockState::Held, link_pid, "perhaps held: cannot tell whether " + file + " is locked: " + probe.reason};
}

}  // namespace

ProfileLock held_lock_file(std::string_view file, const std::optional<std::uint32_t>& pid) {
    return {LockState::Held, pid, by_process(pid) + " (" + std::string(file) + " is locked)"};
}

ProfileLock held_lock_link(std::u16string_view target, std::uint32_t pid) {
    return {LockState::Held, pid, by_process(pid) + " (the lock link '" + shown_path(target) + "' names it)"};
}

std::optional<std::uint32_t> lock_link_pid(std::u16string_view target) {
    // Splitting at the last colon lets the address hold colons itself: "::1:+4242" leaves "+4242",
    // which gives 4242.
    const std::size_t colon = target.rfind(u':');
    if (colon == std::u16string_view::npos) return std::nullopt;
    std::u16string_view digits = target.substr(colon + 1);
    if (digits.starts_with(u'+')) digits.remove_prefix(1);
    // UINT32_MAX, 4294967295, has ten digits, so the limit admits every 32-bit id and keeps the
    // 64-bit sum from overflowing. Leading zeros count towards it.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::uint64_t pid = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        pid = pid * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    // Ten digits can still pass 32 bits: 4294967296 is refused here, where the cast would turn it
    // into 0.
    if (pid == 0 || pid > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(pid);
}

ProfileLock profile_lock(const std::u16string& folder) {
    const std::optional<std::u16string> target = link_target(join_path(folder, kLockLink));
    const std::optional<std::uint32_t> link_pid = target ? lock_link_pid(*target) : std::nullopt;
    for (const std::u16string_view name : {kAdvisoryLockFile, kExclusiveLockFile}) {
        // The first file not found free settles the result, so .parentlock is reported ahead of
        // parent.lock.
        if (std::optional<ProfileLock> held = held_file(folder, name, link_pid)) return *held;
    }
    if (!target) return {LockState::Free, std::nullopt, "free"};
    const std::string shown_target = '\'' + shown_path(*target) + '\'';
    if (link_pid && process_is_running(*link_pid)) return held_lock_link(*target, *link_pid);
    const std::string left = link_pid ? " was left by process " + std::to_string(*link_pid) + ", which no longer runs"
                                      : " names no process";
    return {LockState::Stale, link_pid, "stale: the lock link " + shown_target + left + ", and nothing holds .parentlock"};
}

}  // namespace nettoyer::profile
