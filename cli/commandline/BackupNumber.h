// The N of a numbered backup FILE.bak.N: digits only, of any length, from
// 1 on, as --from names one and the folder's names hold them.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace nettoyer::cli {

inline constexpr std::uint64_t kHighestNumber = std::numeric_limits<std::uint64_t>::max();

// The number `digits` spell: 0 for anything but digits, nothing for one
// past what 64 bits count (which, like kHighestNumber, has none above it).
template <typename Text>
std::optional<std::uint64_t> number_of(Text digits) {
    if (digits.empty()) return 0;
    std::uint64_t number = 0;
    bool too_large = false;
    for (const auto c : digits) {
        if (c < '0' || c > '9') return 0;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        too_large = too_large || number > (kHighestNumber - digit) / 10;
        number = number * 10 + digit;
    }
    if (too_large) return std::nullopt;
    return number;
}

// The N that `digits` names: digits only, of any length, from 1 on. None
// for anything else, and for a number past what 64 bits count, which no
// numbered backup takes.
std::optional<std::uint64_t> backup_number(std::string_view digits);

}  // namespace nettoyer::cli
