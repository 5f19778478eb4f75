// What the POSIX implementations of the platform layer share: the form in
// which paths reach the system calls, the system's error text, and a write
// that delivers every byte or reports why it could not.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nettoyer::posix {

// The UTF-8 form of `path` for the system calls. Nothing when the path
// holds a NUL code unit: the system would read only the part before it and
// so act on another file. Raises std::bad_alloc when memory runs out.
std::optional<std::string> native_path(std::u16string_view path);

// The system's text for the error number `error`, e.g. "Permission denied".
std::string error_text(int error);

// Writes all `count` bytes to `fd`, going on after partial writes and
// interrupted calls. Returns 0 when every byte went out, else the error
// number of the failed write (ENOSPC when the system accepted no byte).
int write_fully(int fd, const void* from, std::size_t count) noexcept;

}  // namespace nettoyer::posix
