#include "platform/FileStream.h"

#include <algorithm>
#include <string_view>

#include "platform/Error.h"
#include "platform/internal/FileSystemPrimitives.h"
#include "platform/internal/WindowsSupport.h"

namespace nettoyer {

// An open file handle. It was opened with share mode 0, so while it lives
// no other open of the file succeeds, by this process or any other.
struct FileStream::Handle {
    explicit Handle(std::u16string name) : path(std::move(name)) {}
    ~Handle() {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Opens `path` without sharing, with `access`, `disposition` and
    // `flags` as CreateFileW takes them. Raises Failure naming the path.
    template <typename Failure>
    static std::unique_ptr<Handle> open(const std::u16string& path, DWORD access, DWORD disposition,
                                        std::string_view verb, DWORD flags = FILE_ATTRIBUTE_NORMAL,
                                        Sharing sharing = Sharing::None);

    // Raises InOutError for the failed `action` ("read", "write", ...).
    [[noreturn]] void fail(std::string_view action, DWORD error) const;

    HANDLE file = INVALID_HANDLE_VALUE;
    std::u16string path;
};

namespace {

// The most one ReadFile call is asked for.
constexpr std::size_t kMaxRead = 1U << 30;

template <typename Failure>
[[noreturn]] void raise(std::string_view verb, std::u16string_view path, DWORD error) {
    throw Failure(verb, path, windows::error_text(error));
}

}  // namespace

template <typename Failure>
std::unique_ptr<FileStream::Handle> FileStream::Handle::open(const std::u16string& path, DWORD access,
                                                             DWORD disposition, std::string_view verb, DWORD flags,
                                                             Sharing sharing) {
    auto handle = std::make_unique<Handle>(path);
    const std::optional<std::wstring> native = windows::native_path(path);
    if (!native) raise<Failure>(verb, handle->path, ERROR_INVALID_NAME);
    const DWORD share = sharing == Sharing::Everyone  ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                        : sharing == Sharing::Readers ? FILE_SHARE_READ
                                                      : 0;
    handle->file = CreateFileW(native->c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle->file == INVALID_HANDLE_VALUE) raise<Failure>(verb, handle->path, GetLastError());
    return handle;
}

void FileStream::Handle::fail(std::string_view action, DWORD error) const {
    raise<InOutError>(action, path, error);
}

std::unique_ptr<FileStream> FileStream::open_read(const std::u16string& path, Sharing sharing) {
    return std::unique_ptr<FileStream>(
        new FileStream(Handle::open<FileOpenError>(path, GENERIC_READ, OPEN_EXISTING, "open", 0, sharing)));
}

// A link (or another reparse point) not followed is opened as itself and
// then refused, as is anything but a file on a disk.
std::unique_ptr<FileStream> FileStream::open_read_regular(const std::u16string& path, Links links, Sharing sharing) {
    const bool follow = links == Links::Followed;
    std::unique_ptr<Handle> handle = Handle::open<FileOpenError>(path, GENERIC_READ, OPEN_EXISTING, "open",
                                                                 follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT, sharing);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle->file, &info)) raise<FileOpenError>("open", handle->path, GetLastError());
    const DWORD not_regular = (follow ? 0 : FILE_ATTRIBUTE_REPARSE_POINT) | FILE_ATTRIBUTE_DIRECTORY;
    if ((info.dwFileAttributes & not_regular) != 0 || GetFileType(handle->file) != FILE_TYPE_DISK) {
        throw FileOpenError("open", handle->path, "not a regular file");
    }
    return std::unique_ptr<FileStream>(new FileStream(std::move(handle)));
}

std::unique_ptr<FileStream> FileStream::create(const std::u16string& path) {
    // Share mode 0 makes CREATE_ALWAYS fail on a file another handle holds
    // before it truncates anything.
    return std::unique_ptr<FileStream>(
        new FileStream(Handle::open<FileCreateError>(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, "create")));
}

FileStream::FileStream(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

FileStream::~FileStream() = default;

// Windows files carry no permission bits: every file is as open as its
// folder makes it.
std::uint32_t FileStream::permissions() const { return 0666; }

std::int64_t FileStream::Size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_->file, &size)) handle_->fail("examine", GetLastError());
    return size.QuadPart;
}

std::int64_t FileStream::Position() const {
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(handle_->file, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        handle_->fail("seek in", GetLastError());
    }
    return position.QuadPart;
}

void FileStream::Seek(std::int64_t offset) {
    LARGE_INTEGER target{};
    target.QuadPart = std::max<std::int64_t>(offset, 0);
    if (!SetFilePointerEx(handle_->file, target, nullptr, FILE_BEGIN)) handle_->fail("seek in", GetLastError());
}

std::size_t FileStream::Read(void* into, std::size_t count) {
    auto* next = static_cast<char*>(into);
    std::size_t delivered = 0;
    while (delivered < count) {
        const auto chunk = static_cast<DWORD>(std::min(count - delivered, kMaxRead));
        DWORD got = 0;
        if (!ReadFile(handle_->file, next + delivered, chunk, &got, nullptr)) handle_->fail("read", GetLastError());
        if (got == 0) break;
        delivered += got;
    }
    return delivered;
}

void FileStream::Write(const void* from, std::size_t count) {
    if (const DWORD error = windows::write_fully(handle_->file, from, count); error != ERROR_SUCCESS) {
        handle_->fail("write", error);
    }
}

void FileStream::flush() {
    if (!FlushFileBuffers(handle_->file)) handle_->fail("flush", GetLastError());
}

}  // namespace nettoyer
