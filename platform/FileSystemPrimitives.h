// What the portable part of the file-system layer (FileSystem.cpp) and each
// platform's part share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nettoyer {

// Renames `from` over `to`, replacing a file there. Raises FileCreateError
// naming `to` with the system's error text.
void rename_over(const std::u16string& from, const std::u16string& to);

// `path` as error messages show it: UTF-8, with a NUL code unit written as
// the two characters \0 so that the message is not cut there.
std::string shown_path(std::u16string_view path);

// The calling process's identifier, for names no other process makes.
std::uint32_t process_id() noexcept;

// The characters that end a folder's part of a path.
#if defined(_WIN32)
inline constexpr std::u16string_view kPathSeparators = u"/\\";
#else
inline constexpr std::u16string_view kPathSeparators = u"/";
#endif

}  // namespace nettoyer
