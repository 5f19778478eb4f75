// The byte loops under the string rule: finding where a string's raw
// content stops (its closing quote or an escape) while learning whether
// it is plain ASCII, and widening plain ASCII to UTF-16 without decoding;
// and under the writers, finding the run of UTF-16 units that stand for
// themselves in the text and narrowing it without encoding, or the run of
// UTF-8 bytes that do. SSE2 where the
// target has it, a portable loop elsewhere; both give the same answers.
#pragma once

#include <cstddef>
#include <string_view>

namespace nettoyer::json_internal {

// Where a scan of bytes stopped, and whether a byte before that place has
// its high bit set.
struct QuoteOrBackslash {
    const char* at;
    bool non_ascii;
};

// The first '"' or '\\' in [from, end), or end when there is none.
QuoteOrBackslash find_quote_or_backslash(const char* from, const char* end);

// Writes each byte of `ascii` (all below 0x80) as one UTF-16 unit to out,
// which holds room for ascii.size() units.
void widen_ascii(std::string_view ascii, char16_t* out);

// How many units at the start of `text` are ASCII that a quoted string
// writes as it is: 0x20 to 0x7F, the quote and the backslash excepted.
std::size_t plain_ascii_run(std::u16string_view text);

// Writes each unit of `ascii` (all below 0x80) as one byte to out, which
// holds room for ascii.size() bytes.
void narrow_ascii(std::u16string_view ascii, char* out);

// How many bytes at the start of the UTF-8 `text` a quoted string writes as
// they are: all but those below 0x20, the quote and the backslash.
std::size_t plain_utf8_run(std::string_view text);

// The same run, and whether one of its bytes has its high bit set.
struct PlainUtf8Run {
    std::size_t length;
    bool non_ascii;
};
PlainUtf8Run scan_plain_utf8(std::string_view text);

}  // namespace nettoyer::json_internal
