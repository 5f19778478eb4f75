/*
 * Answers questions about a named file through stat and deletes by name, without opening the file.
 * The noexcept questions share file_attributes, which turns a failed query or allocation into an
 * empty result that each caller maps to false or nothing. why_not_a_file queries on its own
 * because it needs the error code that the helper drops.
 */
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/internal/PosixSupport.h"

namespace nettoyer {
namespace {

// The attributes of the file `path` names, links followed; nothing when
// the query fails or the path has no system form.
std::optional<struct stat> file_attributes(const std::u16string& path) noexcept {
    try {
        const std::optional<std::string> native = posix::native_path(path);
        struct stat info {};
        if (!native || ::stat(native->c_str(), &info) != 0) return std::nullopt;
        return info;
    } catch (const std::bad_alloc&) {
        // Converting the path can allocate; an exception leaving this noexcept function would end
        // the process.
        return std::nullopt;
    }
}

}  // namespace

bool file_exists(const std::u16string& path) noexcept {
    const std::optional<struct stat> info = file_attributes(path);
    return info && S_ISREG(info->st_mode);
}

std::optional<std::int64_t> file_size(const std::u16string& path) noexcept {
    const std::optional<struct stat> info = file_attributes(path);
    if (!info) return std::nullopt;
    return info->st_size;
}

std::string why_not_a_file(const std::u16string& path) {
    const std::optional<std::string> native = posix::native_path(path);
    if (!native) return "the name has no form on this system";
    struct stat info {};
    if (::stat(native->c_str(), &info) != 0) return posix::error_text(errno);
    return S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
}

std::optional<std::int64_t> file_link_count(const std::u16string& path) noexcept {
    const std::optional<struct stat> info = file_attributes(path);
    if (!info) return std::nullopt;
    return static_cast<std::int64_t>(info->st_nlink);
}

bool same_file(const std::u16string& file, const std::u16string& other) noexcept {
    const std::optional<struct stat> one = file_attributes(file);
    const std::optional<struct stat> two = file_attributes(other);
    // An inode number is unique only within its device, so both must match. Two missing files are
    // not the same file.
    return one && two && one->st_dev == two->st_dev && one->st_ino == two->st_ino;
}

bool delete_file(const std::u16string& path) noexcept {
    try {
        const std::optional<std::string> native = posix::native_path(path);
        // unlink removes the name itself: a symbolic link goes and its target stays, although the
        // questions above follow links.
        return native && ::unlink(native->c_str()) == 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace nettoyer
