// An exclusive lock taken on a descriptor of its own, as any other program
// honouring the locks would take it: while it lives, an open of the file by
// the library fails.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace nettoyer::test_support {

class ForeignLock {
public:
    explicit ForeignLock(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("cannot lock");
    }
    ~ForeignLock() { ::close(fd_); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

private:
    int fd_;
};

}  // namespace nettoyer::test_support
