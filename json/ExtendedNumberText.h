// Decimal text to 80-bit extended floating point and back, independent of
// any locale (the decimal separator is always the full stop).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nettoyer {

// Converts a number already matched by the JSON grammar
// ([+-]digits[.digits][(e|E)[+-]digits], no white space) to the nearest
// extended value, rounding to nearest with ties to even. Nothing when the
// magnitude exceeds the extended range or the exponent's value is 5000 or
// more; a value too small for the range gives zero or a subnormal. "-0"
// gives negative zero.
std::optional<long double> decimal_to_extended(std::string_view text);

// The library's number text: at most 15 significant digits taken from the
// exact value rounded to 18 significant digits; fixed notation for decimal
// exponents -3 to 15, else scientific ("1E15", "1.5E-5"); "0" for zeros
// and magnitudes below the smallest normal value; "INF", "-INF", "NAN".
std::string extended_to_text(long double value);

// Appends extended_to_text(value) to out.
void append_extended_text(std::string& out, long double value);

}  // namespace nettoyer
