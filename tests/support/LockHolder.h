// A browser's hold on its profile, played by a child process: an fcntl
// write lock on a file, as the browser keeps on .parentlock. A process
// never sees its own fcntl locks through F_GETLK, hence the child. The
// lock lives until the object is destroyed. Run as root, the child may
// take it as another user (a stranger's lock file in a shared folder).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace nettoyer::test_support {

struct RunAs {
    uid_t user;
    gid_t group;
};

class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& path, std::optional<RunAs> as = std::nullopt) : as_(as) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) hold(path, ready[1]);
        ::close(ready[1]);
        ::close(release_[0]);
        char byte = 0;
        const bool locked = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
        if (!locked) throw std::runtime_error("the child could not lock " + path.string());
    }
    ~LockHolder() {
        ::close(release_[1]);
        ::waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    pid_t pid() const { return pid_; }

private:
    [[noreturn]] void hold(const std::filesystem::path& path, int ready) {
        ::close(release_[1]);
        if (as_ && (::setgroups(0, nullptr) != 0 || ::setgid(as_->group) != 0 || ::setuid(as_->user) != 0)) {
            ::_exit(1);
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
        const char answer = locked ? 'y' : 'n';
        [[maybe_unused]] const ssize_t sent = ::write(ready, &answer, 1);
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(release_[0], &byte, 1);
        ::_exit(0);
    }

    std::optional<RunAs> as_;
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
};

// The id of a process that has just ended: a lock left by a browser that
// is gone.
inline pid_t ended_process_id() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace nettoyer::test_support
