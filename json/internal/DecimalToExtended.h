// Decimal text to 80-bit extended floating point, independent of any locale
// (the decimal separator is always the full stop). The JSON parser's number
// conversion; json/ExtendedNumberText.h brings it to the parser.
#pragma once

#include <optional>
#include <string_view>

namespace nettoyer::json_internal {

// Converts a number already matched by the JSON grammar
// ([+-]digits[.digits][(e|E)[+-]digits], no white space) to the nearest
// extended value, rounding to nearest with ties to even, for any number of
// digits. Nothing when the value rounds beyond the largest finite value,
// when the exponent's value is 5000 or more (even for a zero significand),
// or when text does not match the grammar. A value too small for the range
// gives zero or a subnormal. "-0" gives negative zero. Independent of the
// locale and of the x87 precision and rounding control; safe to call from
// several threads at once.
std::optional<long double> decimal_to_extended(std::string_view text);

}  // namespace nettoyer::json_internal
