// Where a byte of a text stands, as people look for it there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nettoyer::cli {

// "line 3, column 7 (byte 40)": byte `offset` of `text` (counted from 0,
// a byte-order mark included) on its line and in its column, both counted
// from 1 as editors and compilers count them: a line ends at a line feed,
// and a column is a character (a UTF-8 sequence; any byte that is not a
// continuation byte begins one). An offset at the end of the text is the
// place after its last character.
std::string place_in_text(std::string_view text, std::size_t offset);

}  // namespace nettoyer::cli
