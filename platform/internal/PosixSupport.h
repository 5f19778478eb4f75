// What the POSIX implementations of the platform layer share: the common
// system interface of SystemCalls.h, and a write that delivers every byte
// or reports why it could not. Only platform/ includes this.
#pragma once

#include <cstddef>

#include "platform/internal/SystemCalls.h"

namespace nettoyer::posix {

using namespace nettoyer::os;

// Writes all `count` bytes to `fd`, going on after partial writes and
// interrupted calls. Returns 0 when every byte went out, else the error
// number of the failed write (ENOSPC when the system accepted no byte).
int write_fully(int fd, const void* from, std::size_t count) noexcept;

}  // namespace nettoyer::posix
