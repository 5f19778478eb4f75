#include "platform/tool/ProcessLocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/internal/PosixSupport.h"

namespace nettoyer {

// Only an open descriptor can be asked about its locks; opening without
// following a link and without blocking on a FIFO keeps the question from
// reaching another file. Closing the descriptor would release locks this
// process held on the file, and it holds none.
LockProbe probe_lock(const std::u16string& path) {
    const std::optional<std::string> native = posix::native_path(path);
    if (!native) return {LockHold::Unknown, std::nullopt, posix::error_text(EINVAL)};
    const int fd = ::open(native->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {};
        return {LockHold::Unknown, std::nullopt, posix::error_text(error)};
    }
    struct flock question {};
    question.l_type = F_WRLCK;
    question.l_whence = SEEK_SET;
    const int asked = ::fcntl(fd, F_GETLK, &question);
    const int error = errno;
    ::close(fd);
    if (asked != 0) return {LockHold::Unknown, std::nullopt, posix::error_text(error)};
    if (question.l_type == F_UNLCK) return {};
    return {LockHold::Held, static_cast<std::uint32_t>(question.l_pid), {}};
}

}  // namespace nettoyer
