// What the temporaries' clean-up asks of each system: this process's
// number, and whether another still runs. Only platform/ includes this.
#pragma once

#include <cstdint>

namespace nettoyer {

std::int64_t current_process_id() noexcept;

// True unless the system says no process has the number `process`: a
// process that cannot be asked about counts as running.
bool process_is_running(std::int64_t process) noexcept;

}  // namespace nettoyer
