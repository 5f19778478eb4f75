// The 8-bit ANSI code page where the system has none: Windows-1252. Bytes
// 00..7F and A0..FF are the code points of the same value; 80..9F hold the
// characters of the table below, and the five bytes the code page leaves
// unassigned (81, 8D, 8F, 90, 9D) stand for the C1 controls of the same
// value, so that every byte survives a round trip through UTF-16.
#include <array>

#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char16_t byte_to_unit(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t{byte};
}

// The byte for a code unit outside surrogates, or '?' when the code page
// lacks the character.
char unit_to_byte(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string utf16_to_ansi(std::u16string_view utf16) {
    std::string result;
    result.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        // A surrogate pair is one character outside the code page: one '?'.
        if (is_high_surrogate(unit) && i + 1 < utf16.size() && is_low_surrogate(utf16[i + 1])) ++i;
        result.push_back(unit_to_byte(unit));
    }
    return result;
}

std::u16string ansi_to_utf16(std::string_view ansi) {
    std::u16string result;
    result.reserve(ansi.size());
    for (const char byte : ansi) result.push_back(byte_to_unit(static_cast<unsigned char>(byte)));
    return result;
}

}  // namespace nettoyer
