// The names of the temporaries SafeReplace makes, and the clean-up of those
// a process left when it died before renaming them. A temporary's name
// says whose it is: ".nettoyer-PID-XXXXXX.tmp", PID the process that made
// it, so that a later run can tell a leftover of a process that is gone
// from one that another run is still writing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nettoyer {

inline constexpr std::u16string_view kTemporaryPrefix = u".nettoyer-";

// "PID-XXXXXX.tmp" for this process and the six characters `unique`: what
// follows kTemporaryPrefix in a temporary's name.
std::string temporary_name_part(std::string_view unique);

// The process that made the temporary named `file_name` (no folder), or
// nothing when the name is none of ours.
std::optional<std::int64_t> temporary_owner(std::u16string_view file_name);

// A temporary removed because its process is gone.
struct RemovedTemporary {
    std::u16string path;
    std::int64_t process;
};

// Removes, from the folder that holds `path`, every temporary of ours whose
// process no longer runs, and answers which it removed. Temporaries of
// running processes, and anything it cannot list or remove, are left
// alone. Raises nothing but std::bad_alloc.
std::vector<RemovedTemporary> remove_dead_temporaries(const std::u16string& path);

}  // namespace nettoyer
