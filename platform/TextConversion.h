// Conversions between the text forms the library meets: UTF-8 (JSON text),
// UTF-16 (paths, names and string values) and the 8-bit ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace nettoyer {

// The two halves of a surrogate pair: a high surrogate first, then a low.
constexpr bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-8 to UTF-16. Every maximal ill-formed subpart of the input (the
// longest prefix of a sequence that could start a well-formed character,
// or a single byte that cannot) becomes one U+FFFD. The encoded forms of
// surrogates (ED A0..BF xx) are ill-formed. NUL stays as U+0000.
std::u16string utf8_to_utf16(std::string_view utf8);

// UTF-16 to UTF-8. A surrogate pair becomes one four-byte sequence; an
// unpaired surrogate becomes U+FFFD (EF BF BD).
std::string utf16_to_utf8(std::u16string_view utf16);

// Appends the UTF-8 form of the code point `cp` (at most 0x10FFFF) to
// `out`. A surrogate code point gets the three-byte form, which no decoder
// of well-formed text accepts.
void append_utf8_code_point(std::string& out, char32_t cp);

// Appends the UTF-8 form of `utf16` to `out`, as utf16_to_utf8 does.
void append_utf8(std::string& out, std::u16string_view utf16);

// The UTF-16 code units held by `bytes` in little-endian order; an odd
// last byte is not used.
std::u16string utf16le_units(std::string_view bytes);

// `path` as messages show it: UTF-8, with a NUL code unit written as the
// two characters \0 so that the message is not cut there. The one way the
// library and the tool show a path.
std::string shown_path(std::u16string_view path);

// UTF-16 to the 8-bit ANSI code page and back. On Windows this is the
// system's ANSI code page. Elsewhere it is Windows-1252; characters it
// lacks (and unpaired surrogates) become '?', and its five unassigned
// bytes map to the C1 controls of the same value.
std::string utf16_to_ansi(std::u16string_view utf16);
std::u16string ansi_to_utf16(std::string_view ansi);

}  // namespace nettoyer
