// A folder where nothing may be created, removed or renamed, also for
// root: the immutable flag, set while the object lives. Setting it needs
// the right to (CAP_LINUX_IMMUTABLE) and a file system that has the flag;
// set() says whether it took, so a test can skip where it did not.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace nettoyer::test_support {

class ImmutableFolder {
public:
    explicit ImmutableFolder(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0) {
            Flags immutable{flags_.value | FS_IMMUTABLE_FL};
            set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &immutable) == 0;
        }
    }
    ~ImmutableFolder() {
        if (set_) ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
        if (fd_ >= 0) ::close(fd_);
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool set() const { return set_; }

private:
    // The kernel reads and writes an int, though the requests' numbers
    // declare a long; the padding keeps all the declared bytes initialised
    // for checkers that go by the number.
    struct Flags {
        int value = 0;
        int padding = 0;
    };

    int fd_;
    Flags flags_;
    bool set_ = false;
};

}  // namespace nettoyer::test_support
