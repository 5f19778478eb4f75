#include "platform/PathInfo.h"

#include <new>

#include "platform/Error.h"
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

// A link is followed by opening what it leads to (a folder needs backup
// semantics to be opened at all) and asking the open handle.
PathInfo target_info(const std::u16string& path) noexcept {
    try {
        const std::optional<std::wstring> native = windows::native_path(path);
        if (!native) return {};
        const HANDLE file = CreateFileW(native->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(file, &info);
        CloseHandle(file);
        if (!known) return {};
        const std::int64_t size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        const PathKind kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
        return {kind, size, unix_seconds(info.ftLastWriteTime)};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The browser's profile lock on Windows is a file held open, never a link,
// so no caller needs a link's text there.
std::optional<std::u16string> link_target(const std::u16string&) { return std::nullopt; }

// The system says no more than that the target cannot be opened.
bool leads_nowhere(const std::u16string& path) noexcept {
    return path_info(path).kind == PathKind::Link && target_info(path).kind == PathKind::Missing;
}

std::optional<std::string> folder_problem(const std::u16string& path) {
    const std::optional<std::wstring> native = windows::native_path(path);
    if (!native) return "does not exist";
    const DWORD attributes = GetFileAttributesW(native->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return "does not exist";
        return "cannot enter: " + windows::error_text(error);
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return "is not a folder";
    return std::nullopt;
}

std::u16string absolute_path(const std::u16string& path) {
    const std::wstring native = windows::native_or_fail<FileOpenError>("open", path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(native.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) windows::fail<FileOpenError>("open", path, GetLastError());
        if (length < full.size()) {
            full.resize(length);
            return std::u16string(full.begin(), full.end());
        }
        full.resize(length);
    }
}

std::int64_t current_time() noexcept {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return unix_seconds(now);
}

}  // namespace nettoyer
