#include "profile/ProfileHold.h"

#include "platform/FileSystem.h"
#include "platform/PathInfo.h"
#include "platform/Process.h"
#include "platform/ShownText.h"
#include "platform/TemporaryRegistry.h"
#include "platform/TextConversion.h"
#include "profile/PathJoin.h"

namespace nettoyer::profile {
namespace {

// The lock file this system's browser holds.
std::u16string_view lock_file_name() {
    return lock_style() == LockStyle::AdvisoryWithLink ? kAdvisoryLockFile : kExclusiveLockFile;
}

// How many times a link that another process changed between two looks is
// looked at again.
constexpr int kLinkAttempts = 4;

}  // namespace

ProfileHold::ProfileHold(std::u16string folder, std::unique_ptr<LockFile> lock)
    : folder_(std::move(folder)), lock_(std::move(lock)) {}

std::variant<std::unique_ptr<ProfileHold>, ProfileLock> ProfileHold::take(const std::u16string& folder) {
    const std::u16string_view name = lock_file_name();
    auto taken = LockFile::take(join_path(folder, name), LockFile::Removal::RemoveIfCreated);
    if (const LockBusy* busy = std::get_if<LockBusy>(&taken)) return held_lock_file(utf16_to_utf8(name), busy->holder);
    std::unique_ptr<ProfileHold> hold(new ProfileHold(folder, std::move(std::get<std::unique_ptr<LockFile>>(taken))));
    if (lock_style() == LockStyle::AdvisoryWithLink) {
        if (std::optional<ProfileLock> held = hold->place_link()) return *std::move(held);
    }
    return hold;
}

// A link is stale once its process is gone, and the browser itself breaks
// such a link once it holds the lock file; so does this hold. Something
// at the name that is no link is left alone: the lock file keeps a
// browser off without it.
std::optional<ProfileLock> ProfileHold::place_link() {
    const std::u16string path = join_path(folder_, kLockLink);
    const std::u16string ours = u"127.0.0.1:+" + utf8_to_utf16(std::to_string(current_process_id()));
    for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
        {
            const InterruptsDeferred deferred;
            if (create_lock_link(path, ours)) {
                register_temporary(path);
                link_ = ours;
                return std::nullopt;
            }
        }
        const std::optional<std::u16string> target = link_target(path);
        if (!target) {
            if (path_info(path).kind != PathKind::Missing) return std::nullopt;
            continue;
        }
        const std::optional<std::uint32_t> pid = lock_link_pid(*target);
        if (pid && *pid != current_process_id() && process_is_running(*pid)) return held_lock_link(*target, *pid);
        delete_file(path);
    }
    return std::nullopt;
}

ProfileHold::~ProfileHold() {
    const std::u16string path = join_path(folder_, kLockLink);
    const InterruptsDeferred deferred;
    if (link_ && link_target(path) == link_) delete_file(path);
    if (link_) forget_temporary(path);
}

std::optional<std::string> ProfileHold::lost() const {
    if (!lock_->still_at_name()) {
        return "its lock file " + shown_path(join_path(folder_, lock_file_name())) + " was removed or replaced meanwhile";
    }
    if (link_ && link_target(join_path(folder_, kLockLink)) != link_) {
        return "its lock link " + shown_path(join_path(folder_, kLockLink)) + " was changed meanwhile";
    }
    return std::nullopt;
}

namespace {

// `folder` without the separators it ends with, unless that leaves
// nothing (the root).
std::u16string trimmed(std::u16string_view folder) {
    std::u16string_view rest = folder;
    while (!rest.empty() && is_path_separator(rest.back())) rest.remove_suffix(1);
    return std::u16string(rest.empty() ? folder : rest);
}

// The folder that holds `path` (a file or a folder), "." for a bare name.
std::u16string holding_folder(std::u16string_view path) {
    const std::u16string_view folder = folder_part(path);
    return folder.empty() ? u"." : trimmed(folder);
}

// The folder above `folder`; nothing above the root.
std::optional<std::u16string> folder_above(const std::u16string& folder) {
    const std::u16string_view last = std::u16string_view(folder).substr(folder_part(folder).size());
    if (last.empty()) return std::nullopt;
    if (last == u"." || last == u"..") return join_path(folder, u"..");
    return holding_folder(folder);
}

bool holds_profile_lock(const std::u16string& folder) {
    for (const std::u16string_view name : {kAdvisoryLockFile, kExclusiveLockFile, kLockLink}) {
        if (path_info(join_path(folder, name)).kind != PathKind::Missing) return true;
    }
    return false;
}

}  // namespace

std::optional<std::u16string> profile_folder_of(const std::u16string& file) {
    const std::u16string folder = holding_folder(file);
    if (holds_profile_lock(folder)) return folder;
    const std::optional<std::u16string> above = folder_above(folder);
    if (above && holds_profile_lock(*above)) return above;
    return std::nullopt;
}

}  // namespace nettoyer::profile
