// Processes as the system numbers them: this one, and whether another
// still runs. Asked by the clean-up of temporaries (is their maker gone?)
// and by the profile lock (is its holder gone?), which must agree.
#pragma once

#include <cstdint>

namespace nettoyer {

std::int64_t current_process_id() noexcept;

// Whether a process numbered `process` runs now. A number no process can
// have (0, negative, beyond the system's range) answers false. When the
// system will not say (the process is another user's and may not be
// asked, or the question itself fails), the answer is true: what such a
// process left is taken as still its own, so that nothing it may be using
// is removed or declared stale. Raises nothing.
bool process_is_running(std::int64_t process) noexcept;

}  // namespace nettoyer
