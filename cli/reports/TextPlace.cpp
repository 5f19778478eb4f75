#include "cli/reports/TextPlace.h"

#include <algorithm>

namespace nettoyer::cli {

std::string place_in_text(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t last_line_end = before.rfind('\n');
    const std::string_view on_line =
        last_line_end == std::string_view::npos ? before : before.substr(last_line_end + 1);
    const std::size_t column = 1 + static_cast<std::size_t>(std::count_if(on_line.begin(), on_line.end(), [](char c) {
                                       return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                                   }));
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
           std::to_string(offset) + ")";
}

}  // namespace nettoyer::cli
