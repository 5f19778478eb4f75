// What each platform's implementation gives the rest of platform/ in one
// shape: the form in which paths reach the system calls, the system's text
// for an error, and file errors raised with both. Only platform/ includes
// this.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/internal/FileSystemPrimitives.h"

namespace nettoyer::os {

#if defined(_WIN32)
using ErrorCode = unsigned long;  // as GetLastError gives it
using NativePath = std::wstring;  // for the W functions, code units unchanged
#else
using ErrorCode = int;            // errno
using NativePath = std::string;   // the name's bytes (TextConversion.h, name_bytes)
#endif

// The code the system gives a name it cannot take (EINVAL,
// ERROR_INVALID_NAME).
extern const ErrorCode kInvalidName;

// The system form of `path`, NUL-terminated. Nothing when the path holds a
// NUL code unit: the system would read only the part before it and so act
// on another file; nor on POSIX when it holds an unpaired surrogate that
// stands for no byte, which only another name could stand for. Raises std::bad_alloc when memory runs out.
std::optional<NativePath> native_path(std::u16string_view path);

// Removes the file the NUL-terminated system name `name` names, as a
// signal handler may: no allocation, no lock, any failure ignored.
void remove_native(const NativePath::value_type* name) noexcept;

// The system's text for `error`, e.g. "Permission denied", in UTF-8 and
// without a line end.
std::string error_text(ErrorCode error);

// Raises Failure naming the path and the system's text for `error`.
template <typename Failure>
[[noreturn]] void fail(std::string_view verb, std::u16string_view path, ErrorCode error) {
    throw Failure(verb, path, error_text(error));
}

// The system form of `path`, or Failure (kInvalidName) when it has none.
template <typename Failure>
NativePath native_or_fail(std::string_view verb, std::u16string_view path) {
    std::optional<NativePath> native = native_path(path);
    if (!native) fail<Failure>(verb, path, kInvalidName);
    return *std::move(native);
}

}  // namespace nettoyer::os
