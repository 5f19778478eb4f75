#include "platform/Process.h"

#include "platform/internal/WindowsSupport.h"

namespace nettoyer {

std::int64_t current_process_id() noexcept { return GetCurrentProcessId(); }

// ERROR_INVALID_PARAMETER is the one answer that says no such process. A
// process that has ended may still be open elsewhere: it runs only while
// its exit code says so.
bool process_is_running(std::int64_t process) noexcept {
    if (process <= 0 || process > 0xFFFFFFFF) return false;
    const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(handle, &code) || code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
}

}  // namespace nettoyer
