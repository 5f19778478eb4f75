#include "platform/PathInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <new>

#include "platform/Error.h"
#include "platform/TextConversion.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {
namespace {

// FIFOs, sockets and devices come out as Other; Link can arise only from lstat, as stat follows
// links.
PathKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return PathKind::File;
    if (S_ISDIR(mode)) return PathKind::Folder;
    if (S_ISLNK(mode)) return PathKind::Link;
    return PathKind::Other;
}

// The attributes of `path` through `examine` (lstat or stat).
PathInfo info_by(const std::u16string& path, int (*examine)(const char*, struct stat*)) noexcept {
    try {
        const std::optional<std::string> native = posix::native_path(path);
        struct stat info {};
        if (!native || examine(native->c_str(), &info) != 0) return {};
        return {kind_of(info.st_mode), static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtime)};
    } catch (const std::bad_alloc&) {
        // The conversion allocates, and an exception leaving a noexcept function would end the
        // process.
        return {};
    }
}

}  // namespace

PathInfo path_info(const std::u16string& path) noexcept { return info_by(path, ::lstat); }

PathInfo target_info(const std::u16string& path) noexcept { return info_by(path, ::stat); }

std::optional<std::u16string> link_target(const std::u16string& path) {
    const std::optional<std::string> native = posix::native_path(path);
    if (!native) return std::nullopt;
    char target[4096];
    const ssize_t length = ::readlink(native->c_str(), target, sizeof target);
    // readlink cuts a long target silently, so a full buffer counts as cut off: 4095 bytes is the
    // longest target returned.
    if (length < 0 || static_cast<std::size_t>(length) == sizeof target) return std::nullopt;
    return name_from_bytes(std::string_view(target, static_cast<std::size_t>(length)));
}

bool leads_nowhere(const std::u16string& path) noexcept {
    if (path_info(path).kind != PathKind::Link) return false;
    try {
        const std::optional<std::string> native = posix::native_path(path);
        struct stat info {};
        return native && ::stat(native->c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::optional<std::string> folder_problem(const std::u16string& path) {
    const std::optional<std::string> native = posix::native_path(path);
    if (!native) return "does not exist";
    struct stat info {};
    if (::stat(native->c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return "does not exist";
        return "cannot enter: " + posix::error_text(error);
    }
    if (!S_ISDIR(info.st_mode)) return "is not a folder";
    // As the effective user, whom a tool working as a folder's owner takes.
    if (::faccessat(AT_FDCWD, native->c_str(), X_OK, AT_EACCESS) != 0) return "cannot enter: " + posix::error_text(errno);
    return std::nullopt;
}

std::u16string absolute_path(const std::u16string& path) {
    if (!path.empty() && path.front() == u'/') return path;
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) throw FileOpenError("open", u".", posix::error_text(errno));
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return name_from_bytes(folder) + (folder.ends_with('/') ? u"" : u"/") + path;
}

std::int64_t current_time() noexcept { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace nettoyer
