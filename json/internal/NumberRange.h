// Which numbers the parser converts as it reads them, to refuse one beyond
// the extended range, and which it may leave until their value is asked
// for. Internal to the JSON library.
#pragma once

#include <cstddef>

namespace nettoyer::json_internal {

// A number without exponent whose integer part has at most this many
// digits lies below 10^4900, well inside the extended range, so its
// conversion cannot fail.
inline constexpr std::size_t kDigitsAlwaysInRange = 4900;

// Whether a number written with an exponent or not, and with
// `integer_digits` digits before any point, may lie outside the range, so
// that only its conversion can tell.
constexpr bool may_leave_range(bool exponent, std::size_t integer_digits) {
    return exponent || integer_digits > kDigitsAlwaysInRange;
}

}  // namespace nettoyer::json_internal
