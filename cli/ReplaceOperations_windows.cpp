#include "cli/ReplaceOperations.h"

#include <stdexcept>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FileSystemPrimitives.h"
#include "platform/WindowsSupport.h"

namespace nettoyer::cli {
namespace {

// Callers read GetLastError into `error` before they build `what`, which
// could change it.
[[noreturn]] void fail(const std::string& what, const std::u16string& path, DWORD error) {
    throw std::runtime_error("could not " + what + " " + shown_path(path) + ": " + windows::error_text(error));
}

// The system form of `path`; a path the system would cut short (at a NUL)
// is refused, as it would name another file.
std::wstring native(const std::u16string& path, const std::string& what) {
    std::optional<std::wstring> name = windows::native_path(path);
    if (!name) fail(what, path, ERROR_INVALID_NAME);
    return *std::move(name);
}

class WindowsNewFile final : public NewFile {
public:
    WindowsNewFile(HANDLE handle, std::u16string path) : handle_(handle), path_(std::move(path)) {}
    ~WindowsNewFile() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    WindowsNewFile(const WindowsNewFile&) = delete;
    WindowsNewFile& operator=(const WindowsNewFile&) = delete;

    void write(std::string_view bytes) override {
        if (const DWORD error = windows::write_fully(handle_, bytes.data(), bytes.size()); error != ERROR_SUCCESS) {
            fail("write", path_, error);
        }
    }
    void flush() override {
        if (!FlushFileBuffers(handle_)) {
            const DWORD error = GetLastError();
            fail("flush", path_, error);
        }
        if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) {
            const DWORD error = GetLastError();
            fail("close", path_, error);
        }
    }

private:
    HANDLE handle_;
    std::u16string path_;
};

// The new file takes the permissions its folder gives (the model plays no
// part: access rights live in the folder's inherited lists here).
class WindowsReplaceOperations final : public ReplaceOperations {
public:
    std::string read(const std::u16string& path) override { return read_whole_file(path).TakeBytes(); }

    std::unique_ptr<NewFile> create_new(const std::u16string& path, const std::u16string&) override {
        const std::wstring name = native(path, "create");
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return std::make_unique<WindowsNewFile>(handle, path);
        const DWORD error = GetLastError();
        // A directory of that name answers "access denied", not "exists".
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           (error == ERROR_ACCESS_DENIED && GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (taken) return nullptr;
        fail("create", path, error);
    }

    bool hard_link(const std::u16string& existing, const std::u16string& link) override {
        if (CreateHardLinkW(native(link, "link").c_str(), native(existing, "link").c_str(), nullptr)) return true;
        const DWORD error = GetLastError();
        // FAT and other volumes without hard links.
        if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) return false;
        fail("link " + shown_path(existing) + " as", link, error);
    }

    // The write-through flag makes the call return only once the move is
    // on the disk, which is what flush_folder does on POSIX.
    void rename_over(const std::u16string& from, const std::u16string& to) override {
        if (!MoveFileExW(native(from, "rename").c_str(), native(to, "rename").c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            fail("rename " + shown_path(from) + " to", to, error);
        }
    }

    // rename_over has already put the move on the disk.
    void flush_folder(const std::u16string&) override {}

    void remove(const std::u16string& path) override {
        if (DeleteFileW(native(path, "remove").c_str())) return;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) fail("remove", path, error);
    }
};

}  // namespace

std::unique_ptr<ReplaceOperations> system_replace_operations() { return std::make_unique<WindowsReplaceOperations>(); }

}  // namespace nettoyer::cli
