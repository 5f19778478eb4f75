#include "platform/PathInfo.h"

#include <new>

#include "platform/internal/WindowsSupport.h"

namespace nettoyer {
namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpoch = 116444736000000000LL;

std::int64_t unix_seconds(const FILETIME& time) {
    const std::int64_t ticks = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - kUnixEpoch) / 10000000;
}

PathKind kind_of(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Folder;
    return PathKind::File;
}

}  // namespace

PathInfo path_info(const std::u16string& path) noexcept {
    try {
        const std::optional<std::wstring> native = windows::native_path(path);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!native || !GetFileAttributesExW(native->c_str(), GetFileExInfoStandard, &data)) return {};
        const std::int64_t size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        return {kind_of(data.dwFileAttributes), size, unix_seconds(data.ftLastWriteTime)};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The browser's profile lock on Windows is a file held open, never a link,
// so no caller needs a link's text there.
std::optional<std::u16string> link_target(const std::u16string&) { return std::nullopt; }

std::int64_t current_time() noexcept {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return unix_seconds(now);
}

}  // namespace nettoyer
