/*
 * Answers from getpid and from kill with signal 0, which checks the target but sends nothing.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Temporaries.h"
#include "platform/internal/ProcessIdentity.h"

namespace nettoyer {

std::int64_t current_process_id() noexcept { return ::getpid(); }

bool process_is_running(std::int64_t process) noexcept {
    // To kill, zero and negative numbers mean process groups.
    if (process <= 0 || process > 0x7FFFFFFF) return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

}  // namespace nettoyer
