#include "platform/tool/LockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Error.h"
#include "platform/TemporaryRegistry.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {

// The descriptor holds the fcntl lock. Such a lock belongs to the process
// and goes with the first close of any descriptor of the file in it, so
// the lock file is opened here only, and by nothing else of this process.
struct LockFile::Handle {
    int fd = -1;
    std::u16string path;
    std::string name;  // the system form of the path
    bool remove = false;  // the file goes with the lock, and an interrupt removes it

    ~Handle() {
        // Removed while still locked, so that no one takes a name that is
        // about to go; a waiter that opened it sees its lock no longer at
        // the name and tries again.
        const InterruptsDeferred deferred;
        if (remove && at_name()) ::unlink(name.c_str());
        if (remove) forget_temporary(path);
        ::close(fd);
    }

    bool at_name() const {
        struct stat held {}, named {};
        return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
               held.st_ino == named.st_ino;
    }
};

namespace {

constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// How many times a lock file that vanished or was replaced between the
// open and the lock is tried again before the lock is given up as busy.
constexpr int kRenamedAttempts = 8;

struct Opened {
    int fd;
    bool created;
};

// Opens the lock file, creating it when missing; ENOENT only when it
// vanished between the two tries.
Opened open_lock_file(const std::string& name, const std::u16string& path) {
    int fd = ::open(name.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) return {fd, true};
    if (errno != EEXIST) posix::fail<FileCreateError>("create", path, errno);
    fd = ::open(name.c_str(), kOpenFlags);
    if (fd < 0) {
        if (errno == ENOENT) return {-1, false};
        posix::fail<FileCreateError>("open", path, errno == ELOOP ? EINVAL : errno);
    }
    return {fd, false};
}

}  // namespace

std::variant<std::unique_ptr<LockFile>, LockBusy> LockFile::take(const std::u16string& path, Removal removal) {
    const std::string name = posix::native_or_fail<FileCreateError>("create", path);
    for (int attempt = 0; attempt < kRenamedAttempts; ++attempt) {
        const InterruptsDeferred deferred;  // from the file's creation to its registration
        const Opened opened = open_lock_file(name, path);
        if (opened.fd < 0) continue;
        auto handle = std::make_unique<Handle>();
        handle->fd = opened.fd;
        handle->name = name;
        struct stat info {};
        if (::fstat(opened.fd, &info) != 0) posix::fail<FileCreateError>("examine", path, errno);
        if (!S_ISREG(info.st_mode)) posix::fail<FileCreateError>("lock", path, EINVAL);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(opened.fd, F_SETLK, &lock) != 0) {
            if (errno != EAGAIN && errno != EACCES) posix::fail<FileCreateError>("lock", path, errno);
            struct flock question {};
            question.l_type = F_WRLCK;
            question.l_whence = SEEK_SET;
            LockBusy busy;
            if (::fcntl(opened.fd, F_GETLK, &question) == 0 && question.l_type != F_UNLCK && question.l_pid > 0) {
                busy.holder = static_cast<std::uint32_t>(question.l_pid);
            }
            return busy;  // the handle closes the descriptor, which held nothing
        }
        if (!handle->at_name()) continue;
        handle->path = path;
        handle->remove = removal == Removal::Remove || (removal == Removal::RemoveIfCreated && opened.created);
        if (handle->remove) register_temporary(path);
        return std::unique_ptr<LockFile>(new LockFile(std::move(handle)));
    }
    return LockBusy{};
}

LockFile::LockFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

LockFile::~LockFile() = default;

bool LockFile::still_at_name() const { return handle_->at_name(); }

LockStyle lock_style() noexcept { return LockStyle::AdvisoryWithLink; }

bool create_lock_link(const std::u16string& path, const std::u16string& target) {
    const std::string native_target = posix::native_or_fail<FileCreateError>("link", target);
    if (::symlink(native_target.c_str(), posix::native_or_fail<FileCreateError>("link", path).c_str()) == 0) {
        return true;
    }
    if (errno == EEXIST) return false;
    posix::fail<FileCreateError>("link", path, errno);
}

}  // namespace nettoyer
