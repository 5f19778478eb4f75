#include "platform/tool/Identity.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/Error.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {
namespace {

// The owner of the name `native` (a link itself, or with `follow` what it
// leads to); nothing when it cannot be examined.
std::optional<uid_t> owner_of(const std::string& native, bool follow) {
    struct stat info {};
    if ((follow ? ::stat : ::lstat)(native.c_str(), &info) != 0) return std::nullopt;
    return info.st_uid;
}

std::optional<gid_t> group_of(const std::string& native) {
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) return std::nullopt;
    return info.st_gid;
}

// `native` without its trailing separators, and the folders above it, the
// nearest first: for a relative path, the working folder last.
std::vector<std::string> name_and_folders_above(std::string native) {
    std::vector<std::string> names;
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    while (!native.empty()) {
        names.push_back(native);
        const std::size_t slash = native.find_last_of('/');
        if (slash == std::string::npos) break;
        native.resize(slash == 0 ? (native.size() > 1 ? 1 : 0) : slash);
        while (native.size() > 1 && native.back() == '/') native.pop_back();
    }
    if (names.empty() || names.back().front() != '/') names.push_back(".");
    return names;
}

// The user and the groups of `id` from the user database, or just the
// folder's group when the database does not know the user.
User user_of(uid_t id, gid_t folder_group) {
    User user{id, folder_group, std::nullopt};
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        user.group = found->pw_gid;
        user.name = found->pw_name;
    }
    return user;
}

std::vector<gid_t> groups_of(const User& user) {
    if (!user.name) return {user.group};
    std::vector<gid_t> groups(64);
    for (;;) {
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(user.name->c_str(), user.group, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            return groups;
        }
        groups.resize(static_cast<std::size_t>(count) > groups.size() ? static_cast<std::size_t>(count)
                                                                       : groups.size() * 2);
    }
}

std::vector<gid_t> current_groups() {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return groups;
}

[[noreturn]] void refuse(const char* step, const User& user, int error) {
    throw Error(std::string("Cannot take on the ") + step + " of uid " + std::to_string(user.id) + ": " +
                posix::error_text(error));
}

}  // namespace

std::optional<FolderOwner> owner_to_work_as(const std::u16string& folder) {
    if (::geteuid() != 0) return std::nullopt;
    const std::optional<std::string> native = posix::native_path(folder);
    if (!native) return std::nullopt;
    const std::vector<std::string> names = name_and_folders_above(*native);
    // The folder's name itself: whoever made a link there chose where it
    // leads; where root did, the owner of what it leads to.
    std::optional<uid_t> owner = owner_of(names.front(), false);
    if (owner == 0u) owner = owner_of(names.front(), true);
    std::string owned = names.front();
    // Whoever owns a folder above may swap what is below it, or make what
    // is not there yet.
    const auto none_but_root = [&owner] { return !owner || *owner == 0; };
    for (std::size_t i = 1; none_but_root() && i < names.size(); ++i) {
        owner = owner_of(names[i], false);
        owned = names[i];
    }
    if (none_but_root()) return std::nullopt;
    return FolderOwner{user_of(*owner, group_of(owned).value_or(0)), name_from_bytes(owned)};
}

bool may_write_in(const std::u16string& folder) {
    const std::optional<std::string> native = posix::native_path(folder);
    return native && ::faccessat(AT_FDCWD, native->c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

struct AssumedUser::Saved {
    gid_t group;
    std::vector<gid_t> groups;
};

AssumedUser::AssumedUser(const User& user)
    : user_(user), saved_(std::make_unique<Saved>(Saved{::getegid(), current_groups()})) {
    const std::vector<gid_t> groups = groups_of(user);
    if (::setgroups(groups.size(), groups.data()) != 0) refuse("groups", user, errno);
    if (::setegid(user.group) != 0) {
        const int error = errno;
        if (::setgroups(saved_->groups.size(), saved_->groups.data()) != 0) {}
        refuse("group", user, error);
    }
    if (::seteuid(user.id) != 0) {
        const int error = errno;
        if (::setegid(saved_->group) != 0 || ::setgroups(saved_->groups.size(), saved_->groups.data()) != 0) {}
        refuse("user id", user, error);
    }
}

// Root's rights come back in the reverse order: the user id first, as
// only root may set the group and the groups. The saved user id is root's,
// so none of these can fail.
AssumedUser::~AssumedUser() {
    if (::seteuid(0) != 0 || ::setegid(saved_->group) != 0 ||
        ::setgroups(saved_->groups.size(), saved_->groups.data()) != 0) {
    }
}

}  // namespace nettoyer
