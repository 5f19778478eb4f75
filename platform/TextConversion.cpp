// UTF-8 and UTF-16 conversions. The decoder follows the Unicode Standard's
// recommended practice for replacement ("maximal subparts", chapter 3, U+FFFD
// substitution): a byte that cannot start a well-formed sequence is one
// U+FFFD; a well-started sequence that breaks off is one U+FFFD for the
// bytes it held so far, and decoding resumes at the byte that broke it off.
// So F0 9F 41 gives U+FFFD 'A', ED A0 80 gives three U+FFFD (ED cannot be
// followed by A0 in well-formed text), and C0 AF gives two.
#include "platform/TextConversion.h"

#include <cstdint>
#include <cstring>

namespace nettoyer {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The accepted range of the second byte of a sequence, which depends on
// the lead byte; every later byte is 80..BF. Lengths 0 mark bytes that
// cannot lead (80..C1, F5..FF).
struct LeadRule {
    std::uint8_t length;
    std::uint8_t second_low;
    std::uint8_t second_high;
};

constexpr LeadRule lead_rule(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// What a decoder writes for the `count` bytes at `in` of an ill-formed
// subpart: one U+FFFD, or with `kKeepBytes` each byte as U+DC00 + byte.
template <bool kKeepBytes>
void ill_formed(const std::uint8_t* in, std::size_t count, char16_t*& out) {
    if constexpr (kKeepBytes) {
        for (std::size_t i = 0; i < count; ++i) *out++ = static_cast<char16_t>(0xDC00 + in[i]);
    } else {
        *out++ = kReplacement;
    }
}

}  // namespace

std::size_t well_formed_utf8_length(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (in[0] < 0x80) return 1;
    const LeadRule rule = lead_rule(in[0]);
    if (rule.length == 0 || bytes.size() < rule.length || in[1] < rule.second_low || in[1] > rule.second_high)
        return 0;
    for (std::size_t i = 2; i < rule.length; ++i)
        if (!is_continuation(in[i])) return 0;
    return rule.length;
}

// Mostly ASCII, as decoded() expects: eight bytes at a time while none has
// its high bit set, then byte by byte up to the next sequence.
bool well_formed_utf8(std::string_view bytes) {
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    while (in < end) {
        std::uint64_t word;
        while (end - in >= 8 && (std::memcpy(&word, in, 8), (word & kHighBits) == 0)) in += 8;
        while (in < end && static_cast<unsigned char>(*in) < 0x80) ++in;
        if (in == end) break;
        const std::size_t length = well_formed_utf8_length(std::string_view(in, static_cast<std::size_t>(end - in)));
        if (length == 0) return false;
        in += length;
    }
    return true;
}

namespace {

// Decodes the non-ASCII sequence at `in` (in < end, *in >= 0x80), writes
// its code units at `out` and returns the number of input bytes used.
template <bool kKeepBytes>
std::size_t decode_sequence(const std::uint8_t* in, const std::uint8_t* end, char16_t*& out) {
    const LeadRule rule = lead_rule(in[0]);
    const std::size_t available = static_cast<std::size_t>(end - in);
    if (rule.length == 0 || available < 2 || in[1] < rule.second_low || in[1] > rule.second_high) {
        ill_formed<kKeepBytes>(in, 1, out);
        return 1;
    }
    std::size_t used = 2;
    while (used < rule.length && used < available && is_continuation(in[used])) ++used;
    if (used < rule.length) {
        ill_formed<kKeepBytes>(in, used, out);
        return used;
    }
    char32_t cp = in[0] & (0x7F >> rule.length);
    for (std::size_t i = 1; i < used; ++i) cp = (cp << 6) | (in[i] & 0x3F);
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return used;
}

template <bool kKeepBytes>
std::u16string decoded(std::string_view utf8) {
    // Never more code units than bytes: every sequence of n bytes gives at
    // most n units (four bytes give two, an ill-formed byte one).
    std::u16string result(utf8.size(), u'\0');
    const auto* in = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto* const end = in + utf8.size();
    char16_t* out = result.data();
    while (in < end) {
        // JSON text is mostly ASCII: widen eight bytes at a time while no
        // byte has its high bit set.
        std::uint64_t word;
        while (end - in >= 8 && (std::memcpy(&word, in, 8), (word & kHighBits) == 0)) {
            for (int i = 0; i < 8; ++i) out[i] = in[i];
            in += 8;
            out += 8;
        }
        while (in < end && *in < 0x80) *out++ = *in++;
        if (in < end) in += decode_sequence<kKeepBytes>(in, end, out);
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view utf8) { return decoded<false>(utf8); }

std::u16string name_from_bytes(std::string_view bytes) { return decoded<true>(bytes); }

std::optional<std::string> name_bytes(std::u16string_view name) {
    std::string bytes;
    bytes.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (is_high_surrogate(unit) && i + 1 < name.size() && is_low_surrogate(name[i + 1])) {
            append_utf8(bytes, name.substr(i++, 2));
        } else if (is_escaped_byte(unit)) {
            bytes.push_back(static_cast<char>(unit - 0xDC00));
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            return std::nullopt;
        } else {
            append_utf8_code_point(bytes, unit);
        }
    }
    return bytes;
}

void append_utf8(std::string& out, std::u16string_view utf16) {
    const char16_t* in = utf16.data();
    const char16_t* const end = in + utf16.size();
    while (in < end) {
        const char16_t* run = in;
        while (in < end && *in < 0x80) ++in;
        if (in > run) {
            const std::size_t start = out.size();
            out.resize(start + static_cast<std::size_t>(in - run));
            for (char* to = out.data() + start; run < in; ++run) *to++ = static_cast<char>(*run);
        }
        if (in == end) break;
        const char16_t unit = *in++;
        if (is_high_surrogate(unit) && in < end && is_low_surrogate(*in)) {
            append_utf8_code_point(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{*in++} - 0xDC00));
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            append_utf8_code_point(out, kReplacement);
        } else {
            append_utf8_code_point(out, unit);
        }
    }
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string result;
    result.reserve(utf16.size());
    append_utf8(result, utf16);
    return result;
}

void append_utf8_code_point(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(bytes, 2);
    } else if (cp < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                              static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(bytes, 4);
    }
}

std::u16string utf16le_units(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return units;
}

}  // namespace nettoyer
