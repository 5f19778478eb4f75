// What the POSIX implementations of the platform layer share: the form in
// which paths reach the system calls, the system's error text, the one
// shape of a file error's message, and a write that delivers every byte or
// reports why it could not. Only platform/ includes this.
#pragma once

#include <cerrno>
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

// "Cannot VERB file "PATH": REASON", the message of every file error.
std::string file_error_text(std::string_view verb, std::u16string_view path, int error);

// Raises Failure with file_error_text.
template <typename Failure>
[[noreturn]] void fail(std::string_view verb, std::u16string_view path, int error) {
    throw Failure(file_error_text(verb, path, error));
}

// The system form of `path`, or Failure (EINVAL) for a path the system
// would cut short at a NUL, as it would name another file.
template <typename Failure>
std::string native_or_fail(std::string_view verb, std::u16string_view path) {
    std::optional<std::string> native = native_path(path);
    if (!native) fail<Failure>(verb, path, EINVAL);
    return *std::move(native);
}

// Writes all `count` bytes to `fd`, going on after partial writes and
// interrupted calls. Returns 0 when every byte went out, else the error
// number of the failed write (ENOSPC when the system accepted no byte).
int write_fully(int fd, const void* from, std::size_t count) noexcept;

}  // namespace nettoyer::posix
