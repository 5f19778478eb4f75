// Whether another program is at work on a file: the question the tool asks
// before it changes files that a running program would write again (whether
// that program still runs is Process.h's). Nothing here takes a lock or
// changes what it looks at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nettoyer {

enum class LockHold { Free, Held, Unknown };

struct LockProbe {
    LockHold hold = LockHold::Free;
    std::optional<std::uint32_t> holder;  // the holding process, where the system tells it
    std::string reason;                   // why the hold is Unknown: the system's error text
};

// Whether another process holds the file `path` the way a program holds
// its lock file: on POSIX a write lock over it (fcntl, asked with F_GETLK,
// never taken), with the holder's id; on Windows the file open without
// sharing, which no id comes with. A missing file is Free. Links and FIFOs
// are not opened: Unknown. Raises std::bad_alloc only.
LockProbe probe_lock(const std::u16string& path);

}  // namespace nettoyer
