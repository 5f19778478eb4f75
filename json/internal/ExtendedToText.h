// 80-bit extended floating point to the library's number text, independent
// of any locale (the decimal separator is always the full stop). The JSON
// writer's number conversion; json/ExtendedNumberText.h brings it to the
// writer.
#pragma once

#include <string>
#include <string_view>

namespace nettoyer::json_internal {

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

// Whether `number`, a number of the JSON grammar, is written by
// extended_to_text of its value as it stands: an integer of at most 15
// digits without a leading zero, with no sign or a minus ("0" itself, not
// "-0", which is written "0").
bool written_as_read(std::string_view number);

}  // namespace nettoyer::json_internal
