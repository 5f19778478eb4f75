#include "platform/ReplaceOperations.h"

#include <utility>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/TemporaryRegistry.h"
#include "platform/internal/WindowsSupport.h"

namespace nettoyer {
namespace {

using windows::fail;
using windows::native_or_fail;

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
            fail<InOutError>("write", path_, error);
        }
    }
    void flush() override {
        if (!FlushFileBuffers(handle_)) fail<InOutError>("flush", path_, GetLastError());
        if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) fail<InOutError>("close", path_, GetLastError());
    }

private:
    HANDLE handle_;
    std::u16string path_;
};

// The new file takes the permissions its folder gives (the model plays no
// part: access rights live in the folder's inherited lists here).
class WindowsReplaceOperations final : public ReplaceOperations {
public:
    std::string read(const std::u16string& path) override {
        return read_whole_file(path, FileStream::Sharing::Everyone).take_bytes();
    }

    // CREATE_NEW fails on any name that is taken, a link included, so
    // nothing already there is opened.
    std::unique_ptr<NewFile> create_new(const std::u16string& path, const FileModel&) override {
        const std::wstring name = native_or_fail<FileCreateError>("create", path);
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return std::make_unique<WindowsNewFile>(handle, path);
        const DWORD error = GetLastError();
        // A directory of that name answers "access denied", not "exists".
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           (error == ERROR_ACCESS_DENIED && GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (taken) return nullptr;
        fail<FileCreateError>("create", path, error);
    }

    bool hard_link(const std::u16string& existing, const std::u16string& link) override {
        if (CreateHardLinkW(native_or_fail<FileCreateError>("link", link).c_str(),
                            native_or_fail<FileCreateError>("link", existing).c_str(), nullptr)) {
            return true;
        }
        const DWORD error = GetLastError();
        // FAT and other volumes without hard links.
        if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) return false;
        fail<FileCreateError>("link", link, error);
    }

    // The write-through flag makes the call return only once the move is
    // on the disk, which is what flush_folder does on POSIX.
    // MOVEFILE_REPLACE_EXISTING fails when another handle holds the target,
    // which is the no-sharing rule for the replaced file too.
    void rename_over(const std::u16string& from, const std::u16string& to) override {
        const InterruptsDeferred deferred;
        if (!MoveFileExW(native_or_fail<FileCreateError>("create", from).c_str(),
                         native_or_fail<FileCreateError>("create", to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            fail<FileCreateError>("create", to, GetLastError());
        }
        forget_temporary(from);
    }

    // The system has no call that swaps two names.
    bool exchange(const std::u16string&, const std::u16string&) override { return false; }

    // rename_over has already put the move on the disk.
    void flush_folder(const std::u16string&) override {}

    void remove(const std::u16string& path) override {
        const InterruptsDeferred deferred;
        if (!DeleteFileW(native_or_fail<InOutError>("remove", path).c_str())) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND) fail<InOutError>("remove", path, error);
        }
        forget_temporary(path);
    }

    Entry entry(const std::u16string& path) override {
        const std::optional<std::wstring> native = windows::native_path(path);
        if (!native) return Entry::None;
        const DWORD attributes = GetFileAttributesW(native->c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Entry::None;
            fail<FileOpenError>("examine", path, error);
        }
        return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? Entry::SymbolicLink : Entry::Other;
    }
};

}  // namespace

std::unique_ptr<ReplaceOperations> system_replace_operations() { return std::make_unique<WindowsReplaceOperations>(); }

}  // namespace nettoyer
