#include "platform/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/Error.h"
#include "platform/internal/FileSystemPrimitives.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {

// An open descriptor that holds the exclusive lock of its file. Closing the
// descriptor releases the lock.
struct FileStream::Handle {
    Handle(int descriptor, std::u16string name) : fd(descriptor), path(std::move(name)) {}
    ~Handle() { ::close(fd); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Opens `path` with `flags` and takes the lock; with `truncate`, empties
    // a regular file once the lock is held, so that a file another handle
    // holds is never cut short. Raises Failure naming the path.
    template <typename Failure>
    static std::unique_ptr<Handle> open(const std::u16string& path, int flags, std::string_view verb,
                                        bool truncate, Sharing sharing = Sharing::None);

    // Raises InOutError for the failed `action` ("read", "write", ...).
    [[noreturn]] void fail(std::string_view action, int error) const;

    int fd;
    std::u16string path;
};

namespace {

template <typename Failure>
[[noreturn]] void raise(std::string_view verb, std::u16string_view path, int error, std::string_view note = {}) {
    throw Failure(verb, path, posix::error_text(error) + std::string(note));
}

}  // namespace

template <typename Failure>
std::unique_ptr<FileStream::Handle> FileStream::Handle::open(const std::u16string& path, int flags,
                                                             std::string_view verb, bool truncate, Sharing sharing) {
    const std::optional<std::string> native = posix::native_path(path);
    if (!native) raise<Failure>(verb, path, EINVAL);
    const int fd = ::open(native->c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) raise<Failure>(verb, path, errno);
    auto handle = std::make_unique<Handle>(fd, path);
    // Only a regular file is locked and cut. A device such as /dev/zero or
    // /dev/null is one node for every process on the machine: a lock on it
    // would make unrelated readers fail each other, and it has no length.
    struct stat info {};
    if (::fstat(fd, &info) != 0) raise<Failure>(verb, handle->path, errno);
    if (!S_ISREG(info.st_mode) || sharing == Sharing::Everyone) return handle;
    if (::flock(fd, (sharing == Sharing::Readers ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int error = errno;
        raise<Failure>(verb, handle->path, error,
                       error == EWOULDBLOCK ? " (held open by another handle)" : "");
    }
    if (truncate && ::ftruncate(fd, 0) != 0) raise<Failure>(verb, handle->path, errno);
    return handle;
}

void FileStream::Handle::fail(std::string_view action, int error) const {
    raise<InOutError>(action, path, error);
}

std::unique_ptr<FileStream> FileStream::open_read(const std::u16string& path, Sharing sharing) {
    return std::unique_ptr<FileStream>(
        new FileStream(Handle::open<FileOpenError>(path, O_RDONLY, "open", false, sharing)));
}

std::unique_ptr<FileStream> FileStream::open_read_regular(const std::u16string& path, Links links, Sharing sharing) {
    const int flags = O_RDONLY | O_NONBLOCK | (links == Links::Followed ? 0 : O_NOFOLLOW);
    std::unique_ptr<Handle> handle = Handle::open<FileOpenError>(path, flags, "open", false, sharing);
    struct stat info {};
    if (::fstat(handle->fd, &info) != 0) raise<FileOpenError>("open", handle->path, errno);
    if (!S_ISREG(info.st_mode)) raise<FileOpenError>("open", handle->path, EINVAL, " (not a regular file)");
    return std::unique_ptr<FileStream>(new FileStream(std::move(handle)));
}

std::unique_ptr<FileStream> FileStream::create(const std::u16string& path) {
    // O_TRUNC would empty the file before the lock is tried.
    return std::unique_ptr<FileStream>(
        new FileStream(Handle::open<FileCreateError>(path, O_RDWR | O_CREAT, "create", true)));
}

FileStream::FileStream(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

FileStream::~FileStream() = default;

std::uint32_t FileStream::permissions() const {
    struct stat info {};
    if (::fstat(handle_->fd, &info) != 0) handle_->fail("examine", errno);
    return static_cast<std::uint32_t>(info.st_mode & 0777);
}

std::int64_t FileStream::Size() const {
    struct stat info {};
    if (::fstat(handle_->fd, &info) != 0) handle_->fail("examine", errno);
    return info.st_size;
}

std::int64_t FileStream::Position() const {
    const off_t position = ::lseek(handle_->fd, 0, SEEK_CUR);
    if (position < 0) handle_->fail("seek in", errno);
    return position;
}

void FileStream::Seek(std::int64_t offset) {
    if (::lseek(handle_->fd, std::max<std::int64_t>(offset, 0), SEEK_SET) < 0) handle_->fail("seek in", errno);
}

std::size_t FileStream::Read(void* into, std::size_t count) {
    auto* next = static_cast<char*>(into);
    std::size_t delivered = 0;
    while (delivered < count) {
        const ssize_t got = ::read(handle_->fd, next + delivered, count - delivered);
        if (got < 0) {
            if (errno == EINTR) continue;
            handle_->fail("read", errno);
        }
        if (got == 0) break;
        delivered += static_cast<std::size_t>(got);
    }
    return delivered;
}

void FileStream::Write(const void* from, std::size_t count) {
    if (const int error = posix::write_fully(handle_->fd, from, count); error != 0) handle_->fail("write", error);
}

void FileStream::flush() {
    if (::fsync(handle_->fd) != 0) handle_->fail("flush", errno);
}

}  // namespace nettoyer
