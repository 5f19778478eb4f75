// What the portable part of the file-system layer (FileSystem.cpp) needs
// from each platform's part.
#pragma once

#include <cstdint>
#include <string>

namespace nettoyer {

// Renames `from` over `to`, replacing a file there. Raises FileCreateError
// naming `to` with the system's error text.
void rename_over(const std::u16string& from, const std::u16string& to);

// The calling process's identifier, for names no other process makes.
std::uint32_t process_id() noexcept;

// The characters that end a folder's part of a path.
#if defined(_WIN32)
inline constexpr std::u16string_view kPathSeparators = u"/\\";
#else
inline constexpr std::u16string_view kPathSeparators = u"/";
#endif

}  // namespace nettoyer
