// What the Windows implementations of the platform layer share: the common
// system interface of SystemCalls.h, conversions between UTF-16 and the
// system's code pages, and a write that delivers every byte or reports why
// it could not. Only platform/ includes this.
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

#include "platform/internal/SystemCalls.h"

namespace nettoyer::windows {

using namespace nettoyer::os;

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
