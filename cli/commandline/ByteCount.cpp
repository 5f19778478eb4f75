/*
 * Parses a count with an optional one-letter unit, refusing whatever does not fit.
 */
#include "cli/commandline/ByteCount.h"

#include <charconv>
#include <limits>

namespace nettoyer::cli {
namespace {

// What the suffix `unit` multiplies by; 0 for no suffix the tool knows.
std::size_t multiplier(char unit) {
    switch (unit) {
        case 'k': case 'K': return std::size_t{1} << 10;
        case 'm': case 'M': return std::size_t{1} << 20;
        case 'g': case 'G': return std::size_t{1} << 30;
        default: return 0;
    }
}

}  // namespace

std::optional<std::size_t> byte_count(std::string_view text) {
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // A number too large for size_t is an error here already, before any suffix is looked at.
    if (error != std::errc() || end == text.data() || count == 0) return std::nullopt;
    const std::string_view suffix(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (suffix.empty()) return count;
    const std::size_t unit = suffix.size() == 1 ? multiplier(suffix.front()) : 0;
    // Dividing the maximum avoids an overflowing product; testing unit first avoids dividing by
    // zero. "5M" passes as 5 * 1048576 = 5242880.
    if (unit == 0 || count > std::numeric_limits<std::size_t>::max() / unit) return std::nullopt;
    return count * unit;
}

}  // namespace nettoyer::cli
