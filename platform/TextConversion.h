// Conversions between the text forms the library meets: UTF-8 (JSON text),
// UTF-16 (paths, names and string values) and the 8-bit ANSI code page.
#pragma once

#include <optional>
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

// The number of bytes of the well-formed UTF-8 character that `bytes`
// begins with (1 to 4, by the same rules as utf8_to_utf16), or 0 when it
// begins with an ill-formed subpart or is empty.
std::size_t well_formed_utf8_length(std::string_view bytes);

// Whether all of `bytes` is well-formed UTF-8 by the same rules, so that
// utf8_to_utf16 changes nothing of it.
bool well_formed_utf8(std::string_view bytes);

// The UTF-16 code units held by `bytes` in little-endian order; an odd
// last byte is not used.
std::u16string utf16le_units(std::string_view bytes);

// A name as a POSIX system gives and takes it, bytes that are mostly UTF-8
// (a path on the command line or in profiles.ini, a folder's entry, a
// link's target), as UTF-16 without loss: well-formed UTF-8 is decoded as
// utf8_to_utf16 does, and each byte of an ill-formed subpart becomes the
// unpaired surrogate U+DC00 + byte (U+DC80..U+DCFF), which decoded text
// never holds. name_bytes gives the bytes back, so that the name reaches
// the system as it was given, never as another name.
std::u16string name_from_bytes(std::string_view bytes);

// The bytes of the name `name`: its UTF-8, each unpaired U+DC80..U+DCFF
// as the byte it stands for. Nothing when it holds any other unpaired
// surrogate, which stands for no byte.
std::optional<std::string> name_bytes(std::u16string_view name);

// Whether `unit`, standing alone, is a byte that name_from_bytes kept.
constexpr bool is_escaped_byte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// UTF-16 to the 8-bit ANSI code page and back. On Windows this is the
// system's ANSI code page. Elsewhere it is Windows-1252; characters it
// lacks (and unpaired surrogates) become '?', and its five unassigned
// bytes map to the C1 controls of the same value.
std::string utf16_to_ansi(std::u16string_view utf16);
std::u16string ansi_to_utf16(std::string_view ansi);

}  // namespace nettoyer
