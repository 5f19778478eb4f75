#include "platform/tool/RunLockPlace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Error.h"
#include "platform/TextConversion.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {
namespace {

// A folder that is no link, belongs to this process's effective user and
// lets no one else in: a runtime folder as the XDG rules describe it.
bool is_private_folder(const std::string& native) {
    struct stat info {};
    return ::lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// The user's runtime folder, /run/user/UID, when it is private; else
// /tmp/nettoyer-UID, made for the caller alone when missing. Someone
// else's folder at that name is refused, never used. Both follow from the
// user alone, not from the environment, so that root working as a user
// meets that user's own runs.
std::string private_folder() {
    const std::string uid = std::to_string(::geteuid());
    if (const std::string runtime = "/run/user/" + uid; is_private_folder(runtime)) return runtime;
    const std::string own = "/tmp/nettoyer-" + uid;
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        posix::fail<FileCreateError>("create", name_from_bytes(own), errno);
    }
    if (!is_private_folder(own)) {
        throw FileCreateError("use", name_from_bytes(own), "it is not a folder of the caller's alone");
    }
    return own;
}

}  // namespace

std::u16string run_lock_place(const std::u16string& folder, std::u16string_view name) {
    const std::string native = posix::native_or_fail<FileCreateError>("examine", folder);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) posix::fail<FileCreateError>("examine", folder, errno);
    const std::u16string separator = folder.ends_with(u'/') ? u"" : u"/";
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return folder + separator + std::u16string(name);
    return name_from_bytes(private_folder() + "/") + std::u16string(name) + u"-" +
           utf8_to_utf16(std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino));
}

}  // namespace nettoyer
