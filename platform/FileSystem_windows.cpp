#include "platform/FileSystem.h"

#include <new>

#include "platform/internal/WindowsSupport.h"

namespace nettoyer {
namespace {

// What the existence and size questions need to know of a file.
struct Attributes {
    DWORD flags;
    std::int64_t size;
};

std::int64_t combined(DWORD high, DWORD low) { return (static_cast<std::int64_t>(high) << 32) | low; }

// The attributes of the file a symbolic link (or another reparse point)
// leads to. Opening with no access right reads only metadata, so it
// neither needs read rights nor conflicts with a handle that holds the
// file without sharing.
std::optional<Attributes> target_attributes(const std::wstring& native) {
    const HANDLE file = CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return Attributes{info.dwFileAttributes, combined(info.nFileSizeHigh, info.nFileSizeLow)};
}

// The attributes of the file `path` names, links followed; nothing when
// the query fails or the path has no system form.
std::optional<Attributes> file_attributes(const std::u16string& path) noexcept {
    try {
        const std::optional<std::wstring> native = windows::native_path(path);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!native || !GetFileAttributesExW(native->c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return target_attributes(*native);
        return Attributes{data.dwFileAttributes, combined(data.nFileSizeHigh, data.nFileSizeLow)};
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

bool file_exists(const std::u16string& path) noexcept {
    const std::optional<Attributes> attributes = file_attributes(path);
    return attributes && !(attributes->flags & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::int64_t> file_size(const std::u16string& path) noexcept {
    const std::optional<Attributes> attributes = file_attributes(path);
    if (!attributes) return std::nullopt;
    return attributes->size;
}

std::string why_not_a_file(const std::u16string& path) {
    const std::optional<std::wstring> native = windows::native_path(path);
    if (!native) return "the name has no form on this system";
    const DWORD flags = GetFileAttributesW(native->c_str());
    if (flags == INVALID_FILE_ATTRIBUTES) return windows::error_text(GetLastError());
    return flags & FILE_ATTRIBUTE_DIRECTORY ? "is a directory" : "is not a regular file";
}

namespace {

// What a handle opened for no access right tells of the file `path`: its
// volume, its number there and its names. Nothing when it cannot be asked.
std::optional<BY_HANDLE_FILE_INFORMATION> handle_information(const std::u16string& path) noexcept {
    try {
        const std::optional<std::wstring> native = windows::native_path(path);
        if (!native) return std::nullopt;
        const HANDLE file = CreateFileW(native->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(file, &info);
        CloseHandle(file);
        if (!known) return std::nullopt;
        return info;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::int64_t> file_link_count(const std::u16string& path) noexcept {
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = handle_information(path);
    if (!info) return std::nullopt;
    return static_cast<std::int64_t>(info->nNumberOfLinks);
}

bool same_file(const std::u16string& file, const std::u16string& other) noexcept {
    const std::optional<BY_HANDLE_FILE_INFORMATION> one = handle_information(file);
    const std::optional<BY_HANDLE_FILE_INFORMATION> two = handle_information(other);
    return one && two && one->dwVolumeSerialNumber == two->dwVolumeSerialNumber &&
           one->nFileIndexHigh == two->nFileIndexHigh && one->nFileIndexLow == two->nFileIndexLow;
}

bool delete_file(const std::u16string& path) noexcept {
    try {
        const std::optional<std::wstring> native = windows::native_path(path);
        return native && DeleteFileW(native->c_str());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace nettoyer
