#include "platform/tool/ProcessLocks.h"

#include "platform/internal/WindowsSupport.h"

namespace nettoyer {

// Opening for reading while sharing everything conflicts only with a
// handle that shares nothing, so the question itself never keeps the
// holder (or anyone) from the file.
LockProbe probe_lock(const std::u16string& path) {
    const std::optional<std::wstring> native = windows::native_path(path);
    if (!native) return {LockHold::Unknown, std::nullopt, windows::error_text(ERROR_INVALID_NAME)};
    const HANDLE file = CreateFileW(native->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return {};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    if (error == ERROR_SHARING_VIOLATION) return {LockHold::Held, std::nullopt, {}};
    return {LockHold::Unknown, std::nullopt, windows::error_text(error)};
}

}  // namespace nettoyer
