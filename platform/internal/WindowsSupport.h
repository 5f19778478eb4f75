// What the Windows implementations of the platform layer share: the form in
// which paths reach the wide-character system calls, the system's error
// text, conversions between UTF-16 and the system's code pages, and a write
// that delivers every byte or reports why it could not. Only platform/
// includes this.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nettoyer::windows {

// `path` as the NUL-terminated wide string that the W functions take, its
// code units unchanged. Nothing when the path holds a NUL code unit: the
// system would read only the part before it and so act on another file.
// Raises std::bad_alloc when memory runs out.
std::optional<std::wstring> native_path(std::u16string_view path);

// The system's text for the error code `error` (as GetLastError gives it),
// in UTF-8 without the line end the system puts after it, e.g. "Access is
// denied."; "System error N" when the system has no text for it.
std::string error_text(DWORD error);

// "Cannot VERB file "PATH": REASON", the message of every file error.
std::string file_error_text(std::string_view verb, std::u16string_view path, DWORD error);

// Raises Failure with file_error_text.
template <typename Failure>
[[noreturn]] void fail(std::string_view verb, std::u16string_view path, DWORD error) {
    throw Failure(file_error_text(verb, path, error));
}

// The system form of `path`, or Failure (ERROR_INVALID_NAME) for a path
// the system would cut short at a NUL, as it would name another file.
template <typename Failure>
std::wstring native_or_fail(std::string_view verb, std::u16string_view path) {
    std::optional<std::wstring> native = native_path(path);
    if (!native) fail<Failure>(verb, path, ERROR_INVALID_NAME);
    return *std::move(native);
}

// UTF-16 to the 8-bit code page `code_page` (CP_ACP, a console's output
// code page, ...). Characters the code page lacks become its default
// character ('?'), never a look-alike. Raises Error when the system cannot
// convert (an unknown code page).
std::string utf16_to_code_page(std::u16string_view utf16, UINT code_page);

// The 8-bit text `narrow` in code page `code_page` to UTF-16. Raises Error
// when the system cannot convert.
std::u16string code_page_to_utf16(std::string_view narrow, UINT code_page);

// Writes all `count` bytes to `file`, going on after partial writes.
// Returns ERROR_SUCCESS when every byte went out, else the error code of the
// failed write (ERROR_DISK_FULL when the system accepted no byte).
DWORD write_fully(HANDLE file, const void* from, std::size_t count) noexcept;

}  // namespace nettoyer::windows
