// Decimal text to 80-bit extended floating point and back, independent of
// any locale (the decimal separator is always the full stop).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nettoyer {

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

// The library's number text: the exact value rounded to 18 significant
// digits (ties to even), then to at most 15 by rounding half up on the
// sixteenth, trailing zeros removed; fixed notation for decimal exponents
// -3 to 15 ("0.0001", "123.456"), else scientific with the exponent written
// bare ("1E15", "1.5E-5"); "0" for zeros and magnitudes below the smallest
// normal value; "INF", "-INF", and "NAN" for any NaN. Independent of the
// locale; safe to call from several threads at once.
std::string extended_to_text(long double value);

// Appends extended_to_text(value) to out, allocating only as out grows.
void append_extended_text(std::string& out, long double value);

}  // namespace nettoyer
