#include "cli/ReplaceOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FileSystemPrimitives.h"
#include "platform/PosixSupport.h"

namespace nettoyer::cli {
namespace {

// Callers read errno into `error` before they build `what`, which could
// change it.
[[noreturn]] void fail(const std::string& what, const std::u16string& path, int error) {
    throw std::runtime_error("could not " + what + " " + shown_path(path) + ": " + posix::error_text(error));
}

// The system form of `path`; a path the system would cut short (at a NUL)
// is refused, as it would name another file.
std::string native(const std::u16string& path, const std::string& what) {
    std::optional<std::string> name = posix::native_path(path);
    if (!name) fail(what, path, EINVAL);
    return *std::move(name);
}

class PosixNewFile final : public NewFile {
public:
    PosixNewFile(int fd, std::u16string path) : fd_(fd), path_(std::move(path)) {}
    ~PosixNewFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    PosixNewFile(const PosixNewFile&) = delete;
    PosixNewFile& operator=(const PosixNewFile&) = delete;

    void write(std::string_view bytes) override {
        if (const int error = posix::write_fully(fd_, bytes.data(), bytes.size()); error != 0) fail("write", path_, error);
    }
    void flush() override {
        if (::fsync(fd_) != 0) {
            const int error = errno;
            fail("flush", path_, error);
        }
        if (::close(std::exchange(fd_, -1)) != 0) {
            const int error = errno;
            fail("close", path_, error);
        }
    }

private:
    int fd_;
    std::u16string path_;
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

class PosixReplaceOperations final : public ReplaceOperations {
public:
    std::string read(const std::u16string& path) override { return read_whole_file(path).TakeBytes(); }

    std::unique_ptr<NewFile> create_new(const std::u16string& path, const std::u16string& model) override {
        struct stat model_info {};
        if (::stat(native(model, "examine").c_str(), &model_info) != 0) {
            const int error = errno;
            fail("examine", model, error);
        }
        const std::string name = native(path, "create");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            if (error == EEXIST) return nullptr;
            fail("create", path, error);
        }
        auto file = std::make_unique<PosixNewFile>(fd, path);
        if (const int error = take_model_attributes(fd, model_info); error != 0) {
            file.reset();
            ::unlink(name.c_str());
            fail("set the owner and permissions of", path, error);
        }
        return file;
    }

    bool hard_link(const std::u16string& existing, const std::u16string& link) override {
        if (::link(native(existing, "link").c_str(), native(link, "link").c_str()) == 0) return true;
        const int error = errno;
        // EPERM: the file system does not do hard links (FAT, for one), or
        // the system forbids linking another user's file; EMLINK: the file
        // has as many names as it may. A copy serves in each case.
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) return false;
        fail("link " + shown_path(existing) + " as", link, error);
    }

    void rename_over(const std::u16string& from, const std::u16string& to) override {
        if (::rename(native(from, "rename").c_str(), native(to, "rename").c_str()) != 0) {
            const int error = errno;
            fail("rename " + shown_path(from) + " to", to, error);
        }
    }

    void flush_folder(const std::u16string& path) override {
        const std::size_t slash = path.find_last_of(u'/');
        const std::u16string folder = slash == std::u16string::npos ? u"." : path.substr(0, slash == 0 ? 1 : slash);
        const int fd = ::open(native(folder, "flush the folder").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            fail("open the folder", folder, error);
        }
        const int error = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (error != 0) fail("flush the folder", folder, error);
    }

    void remove(const std::u16string& path) override {
        if (::unlink(native(path, "remove").c_str()) == 0) return;
        if (const int error = errno; error != ENOENT) fail("remove", path, error);
    }
};

}  // namespace

std::unique_ptr<ReplaceOperations> system_replace_operations() { return std::make_unique<PosixReplaceOperations>(); }

}  // namespace nettoyer::cli
