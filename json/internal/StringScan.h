// The byte loops under the string rule: finding where a string's raw
// content stops (its closing quote or an escape) while learning whether
// it is plain ASCII, and widening plain ASCII to UTF-16 without decoding.
// SSE2 where the target has it, a portable loop elsewhere; both give the
// same answers.
#pragma once

#include <string_view>

namespace nettoyer {

// The first '"' or '\\' in [from, end), or end when there is none. Sets
// non_ascii when a byte before that place has its high bit set; leaves it
// as it was otherwise.
const char* find_quote_or_backslash(const char* from, const char* end, bool& non_ascii);

// Writes each byte of `ascii` (all below 0x80) as one UTF-16 unit to out,
// which holds room for ascii.size() units.
void widen_ascii(std::string_view ascii, char16_t* out);

}  // namespace nettoyer
