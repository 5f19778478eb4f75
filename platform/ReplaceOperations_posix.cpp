#include "platform/ReplaceOperations.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/TemporaryRegistry.h"
#include "platform/internal/BackgroundFlush.h"
#include "platform/internal/FileSystemPrimitives.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {
namespace {

using posix::fail;
using posix::native_or_fail;

class PosixNewFile final : public NewFile {
public:
    PosixNewFile(int fd, std::u16string path) : fd_(fd), path_(std::move(path)) {}
    ~PosixNewFile() override {
        background_.wait();
        if (fd_ >= 0) ::close(fd_);
    }
    PosixNewFile(const PosixNewFile&) = delete;
    PosixNewFile& operator=(const PosixNewFile&) = delete;

    void write(std::string_view bytes) override {
        if (const int error = posix::write_fully(fd_, bytes.data(), bytes.size()); error != 0) {
            fail<InOutError>("write", path_, error);
        }
        written_since_start_ = background_.started();
    }
    // The fsync runs on a thread of its own while the caller goes on;
    // flush waits for it, and for a second one when more was written
    // after it began.
    void start_flush() override { background_.start(fd_); }
    void flush() override {
        const bool started = background_.started();
        if (const int error = background_.wait(); error != 0) fail<InOutError>("flush", path_, error);
        if ((!started || written_since_start_) && ::fsync(fd_) != 0) fail<InOutError>("flush", path_, errno);
        if (::close(std::exchange(fd_, -1)) != 0) fail<InOutError>("close", path_, errno);
    }

private:
    int fd_;
    std::u16string path_;
    posix::BackgroundFlush background_;
    bool written_since_start_ = false;
};

// Gives the file open at `fd`, created private, the owner and permission
// bits of `model`, so that it is never more open than the file it stands in
// for, and its owner (root cleaning a user's session) can still use it.
// Changing the owner is only tried when it differs; a caller who may not
// change it keeps the file as their own, as any editor would. Answers 0 or
// the error number.
int take_model_attributes(int fd, const struct stat& model) {
    struct stat own {};
    if (::fstat(fd, &own) != 0) return errno;
    if ((own.st_uid != model.st_uid || own.st_gid != model.st_gid) && ::fchown(fd, model.st_uid, model.st_gid) != 0 &&
        errno != EPERM) {
        return errno;
    }
    return ::fchmod(fd, model.st_mode & 07777) == 0 ? 0 : errno;
}

struct stat model_attributes(const std::u16string& model) {
    struct stat info {};
    if (::stat(native_or_fail<FileOpenError>("examine", model).c_str(), &info) != 0) {
        fail<FileOpenError>("examine", model, errno);
    }
    return info;
}

// The attributes of no file, for a new file that has no model.
struct stat stat_of_nothing() {
    struct stat info {};
    return info;
}

class PosixReplaceOperations final : public ReplaceOperations {
public:
    std::string read(const std::u16string& path) override {
        return read_whole_file(path, FileStream::Sharing::Everyone).take_bytes();
    }

    // O_EXCL with O_CREAT fails on any name that is taken, a dangling link
    // included, and O_NOFOLLOW keeps a link from being followed in any case.
    std::unique_ptr<NewFile> create_new(const std::u16string& path, const FileModel& model) override {
        const struct stat model_info = model.same_as != nullptr ? model_attributes(*model.same_as) : stat_of_nothing();
        const std::string name = native_or_fail<FileCreateError>("create", path);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              model.same_as != nullptr ? 0600 : 0666 & model.permissions_at_most);
        if (fd < 0) {
            if (errno == EEXIST) return nullptr;
            fail<FileCreateError>("create", path, errno);
        }
        auto file = std::make_unique<PosixNewFile>(fd, path);
        if (model.same_as == nullptr) return file;
        if (const int error = take_model_attributes(fd, model_info); error != 0) {
            file.reset();
            ::unlink(name.c_str());
            fail<FileCreateError>("set the owner and permissions of", path, error);
        }
        return file;
    }

    bool hard_link(const std::u16string& existing, const std::u16string& link) override {
        if (::link(native_or_fail<FileCreateError>("link", existing).c_str(),
                   native_or_fail<FileCreateError>("link", link).c_str()) == 0) {
            return true;
        }
        const int error = errno;
        // EPERM: the file system does not do hard links (FAT, for one), or
        // the system forbids linking another user's file; EMLINK: the file
        // has as many names as it may. A copy serves in each case.
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) return false;
        fail<FileCreateError>("link", link, error);
    }

    void rename_over(const std::u16string& from, const std::u16string& to) override {
        const InterruptsDeferred deferred;
        if (::rename(native_or_fail<FileCreateError>("create", from).c_str(),
                     native_or_fail<FileCreateError>("create", to).c_str()) != 0) {
            fail<FileCreateError>("create", to, errno);
        }
        forget_temporary(from);
    }

    // EINVAL and the "not supported" numbers: a kernel or a file system
    // (some network and user-space ones) that does not swap names.
    bool exchange(const std::u16string& first, const std::u16string& second) override {
#ifdef RENAME_EXCHANGE
        if (::renameat2(AT_FDCWD, native_or_fail<FileCreateError>("exchange", first).c_str(), AT_FDCWD,
                        native_or_fail<FileCreateError>("exchange", second).c_str(), RENAME_EXCHANGE) == 0) {
            return true;
        }
        const int error = errno;
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) return false;
        fail<FileCreateError>("exchange", first, error);
#else
        static_cast<void>(first);
        static_cast<void>(second);
        return false;
#endif
    }

    void flush_folder(const std::u16string& path) override {
        const std::u16string_view part = folder_of(path);
        const std::u16string folder(part.empty() ? std::u16string_view(u".") : part);
        const int fd = ::open(native_or_fail<InOutError>("flush the folder of", folder).c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) fail<InOutError>("open the folder of", path, errno);
        const int error = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (error != 0) fail<InOutError>("flush the folder of", path, error);
    }

    void remove(const std::u16string& path) override {
        const InterruptsDeferred deferred;
        if (::unlink(native_or_fail<InOutError>("remove", path).c_str()) != 0 && errno != ENOENT) {
            fail<InOutError>("remove", path, errno);
        }
        forget_temporary(path);
    }

    Entry entry(const std::u16string& path) override {
        const std::optional<std::string> native = posix::native_path(path);
        struct stat info {};
        if (!native) return Entry::None;
        if (::lstat(native->c_str(), &info) != 0) {
            if (errno == ENOENT) return Entry::None;
            fail<FileOpenError>("examine", path, errno);
        }
        return S_ISLNK(info.st_mode) ? Entry::SymbolicLink : Entry::Other;
    }
};

}  // namespace

std::unique_ptr<ReplaceOperations> system_replace_operations() { return std::make_unique<PosixReplaceOperations>(); }

}  // namespace nettoyer
