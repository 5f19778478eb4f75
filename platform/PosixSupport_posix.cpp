#include "platform/internal/PosixSupport.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/TextConversion.h"

namespace nettoyer {

const os::ErrorCode os::kInvalidName = EINVAL;

std::optional<os::NativePath> os::native_path(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    return name_bytes(path);
}

void os::remove_native(const NativePath::value_type* name) noexcept { ::unlink(name); }

std::string os::error_text(ErrorCode error) { return std::generic_category().message(error); }

namespace posix {


int write_fully(int fd, const void* from, std::size_t count) noexcept {
    const auto* next = static_cast<const char*>(from);
    while (count > 0) {
        const ssize_t written = ::write(fd, next, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write that accepts nothing without an error would repeat
        // forever; it only happens when the device has no room left.
        if (written == 0) return ENOSPC;
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace posix
}  // namespace nettoyer
