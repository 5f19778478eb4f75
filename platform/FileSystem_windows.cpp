#include "platform/FileSystem.h"

#include <atomic>
#include <new>

#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/WindowsSupport.h"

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

// Reads from the position to the end. The size known at open is only a
// first guess: the file may grow while it is read.
std::string read_to_end(FileStream& file) {
    constexpr std::size_t kChunk = 64 * 1024;
    // One byte more than the known size, so that a file that did not grow
    // is read without a second allocation: the short read ends the loop.
    std::string bytes(static_cast<std::size_t>(file.Size()) + 1, '\0');
    std::size_t filled = file.Read(bytes.data(), bytes.size());
    while (filled == bytes.size()) {
        bytes.resize(filled + kChunk);
        filled += file.Read(bytes.data() + filled, kChunk);
    }
    bytes.resize(filled);
    return bytes;
}

// A name for a temporary file in the folder of `path`, unique within the
// process and unlikely to meet another process's.
std::u16string temporary_sibling(const std::u16string& path) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
    const std::string name = ".nettoyer-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".partial";
    return folder + std::u16string(name.begin(), name.end());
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

void delete_file(const std::u16string& path) noexcept {
    try {
        if (const std::optional<std::wstring> native = windows::native_path(path)) DeleteFileW(native->c_str());
    } catch (const std::bad_alloc&) {
        // The outcome of a delete is ignored, a failure to attempt it too.
    }
}

ByteBuffer read_whole_file(const std::u16string& path) {
    const std::unique_ptr<FileStream> file = FileStream::OpenRead(path);
    return ByteBuffer(read_to_end(*file));
}

void write_whole_file(const std::u16string& path, const std::string& bytes) {
    const std::unique_ptr<FileStream> file = FileStream::Create(path);
    file->Write(bytes.data(), bytes.size());
}

// MOVEFILE_REPLACE_EXISTING fails when another handle holds the target,
// which is the no-sharing rule for the replaced file too.
void replace_file(const std::u16string& path, const std::string& bytes) {
    const std::u16string partial = temporary_sibling(path);
    try {
        write_whole_file(partial, bytes);
        const std::optional<std::wstring> from = windows::native_path(partial);
        const std::optional<std::wstring> to = windows::native_path(path);
        if (!from || !to || !MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_REPLACE_EXISTING)) {
            const DWORD error = (!from || !to) ? ERROR_INVALID_NAME : GetLastError();
            throw FileCreateError("Cannot create file \"" + windows::shown_path(path) + "\": " + windows::error_text(error));
        }
    } catch (...) {
        delete_file(partial);
        throw;
    }
}

}  // namespace nettoyer
