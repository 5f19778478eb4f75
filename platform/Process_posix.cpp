#include "platform/Process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace nettoyer {

std::int64_t current_process_id() noexcept { return ::getpid(); }

// Signal 0 only asks; ESRCH is the one answer that says no such process.
// 0 and -1 would ask about process groups instead.
bool process_is_running(std::int64_t process) noexcept {
    if (process <= 0 || process > 0x7FFFFFFF) return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

}  // namespace nettoyer
