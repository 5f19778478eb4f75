#include "platform/tool/LockFile.h"

#include "platform/Error.h"
#include "platform/TemporaryRegistry.h"
#include "platform/internal/WindowsSupport.h"

namespace nettoyer {

// The handle shares nothing: while it is open no one else opens the file,
// and no one can remove or rename it, so its name always leads to it.
struct LockFile::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::u16string path;
    std::wstring name;
    bool remove = false;  // the file goes with the lock, and an interrupt removes it

    ~Handle() {
        if (file == INVALID_HANDLE_VALUE) return;
        const InterruptsDeferred deferred;
        CloseHandle(file);
        // Another process may open it between the two calls; the deletion
        // then fails on its handle, and the file stays as its lock.
        if (remove) DeleteFileW(name.c_str());
        if (remove) forget_temporary(path);
    }
};

std::variant<std::unique_ptr<LockFile>, LockBusy> LockFile::take(const std::u16string& path, Removal removal) {
    auto handle = std::make_unique<Handle>();
    handle->name = windows::native_or_fail<FileCreateError>("create", path);
    // The reparse point itself is opened, never what a link leads to.
    handle->file = CreateFileW(handle->name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle->file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) return LockBusy{};
        windows::fail<FileCreateError>("create", path, error);
    }
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle->file) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle->file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        windows::fail<FileCreateError>("lock", path, ERROR_INVALID_NAME);
    }
    handle->path = path;
    handle->remove = removal == Removal::Remove || (removal == Removal::RemoveIfCreated && created);
    if (handle->remove) register_temporary(path);
    return std::unique_ptr<LockFile>(new LockFile(std::move(handle)));
}

LockFile::LockFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

LockFile::~LockFile() = default;

bool LockFile::still_at_name() const { return true; }

LockStyle lock_style() noexcept { return LockStyle::Exclusive; }

bool create_lock_link(const std::u16string& path, const std::u16string&) {
    throw FileCreateError("link", path, "lock links are not made on this system");
}

}  // namespace nettoyer
