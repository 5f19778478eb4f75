// What the temporaries' clean-up asks of each system: this process's
// number, whether another still runs, the names in a folder. Only
// platform/ includes this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal/FileSystemPrimitives.h"

namespace nettoyer {

std::int64_t current_process_id() noexcept;

// True unless the system says no process has the number `process`: a
// process that cannot be asked about counts as running.
bool process_is_running(std::int64_t process) noexcept;

// The names of the entries of `folder` (its separator included; empty for
// the working folder), none when it cannot be listed.
std::vector<std::u16string> names_in_folder(const std::u16string& folder);

}  // namespace nettoyer
