/*
 * Classifies text sixteen bytes, or eight UTF-16 units, at a time by comparing a whole register
 * and turning the result into a bit mask, whose lowest set bit gives the stopping place. What is
 * left over, less than one register's worth, goes through scalar loops that apply the same tests,
 * so no load reaches past the end of the input. The functions share no state and allocate nothing.
 * Widening and narrowing check neither their input nor the room at the output: the caller must
 * already know that the text is ASCII.
 */
#include "json/internal/StringScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace nettoyer::json_internal {
namespace {

bool stops(char c) { return c == '"' || c == '\\'; }

// 0x7F counts as plain: JSON requires escapes only below 0x20 and for the quote and the backslash.
bool plain_ascii(char16_t unit) { return unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\'; }

// Without the cast, a byte such as 0xC3 would be negative where char is signed, fail the
// comparison with 0x20 and end the run at the first non-ASCII character.
bool plain_utf8(char byte) { return static_cast<unsigned char>(byte) >= 0x20 && !stops(byte); }

// The formatter asks for runs of a few bytes at a time and does not need to
// know about high bytes, so it does not pay for them. `non_ascii` is what
// the bytes before `in` found.
template <bool kHigh>
PlainUtf8Run plain_utf8_tail(const char* start, const char* in, const char* end, bool non_ascii) {
    for (; in < end && plain_utf8(*in); ++in) {
        // With kHigh false the flag comes back as it was passed in, whatever the bytes hold.
        if constexpr (kHigh) non_ascii |= static_cast<unsigned char>(*in) >= 0x80;
    }
    return {static_cast<std::size_t>(in - start), non_ascii};
}

// The bytes from `from` up to the first quote or backslash, `non_ascii`
// being what the bytes before `from` found.
QuoteOrBackslash quote_or_backslash_tail(const char* from, const char* end, bool non_ascii) {
    // The byte that stops the loop never reaches the flag; without a stop, `from` ends equal to
    // `end`.
    for (; from < end && !stops(*from); ++from) non_ascii |= static_cast<unsigned char>(*from) >= 0x80;
    return {from, non_ascii};
}

}  // namespace

#if defined(__SSE2__)

QuoteOrBackslash find_quote_or_backslash(const char* from, const char* end) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    int high = 0;
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int stop =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        const int top = _mm_movemask_epi8(bytes);
        if (stop != 0) {
            // Only the bytes before the stop count.
            const int before = __builtin_ctz(static_cast<unsigned>(stop));
            // A stop at index 3 gives the mask (1 << 3) - 1 = 0b111, which drops the high bits of
            // bytes 3 to 15: they lie beyond the content being measured. A stop at index 0 gives
            // an empty mask.
            high |= top & ((1 << before) - 1);
            return {from + before, high != 0};
        }
        high |= top;
    }
    return quote_or_backslash_tail(from, end, high != 0);
}

void widen_ascii(std::string_view ascii, char16_t* out) {
    const char* in = ascii.data();
    const char* const end = in + ascii.size();
    const __m128i zero = _mm_setzero_si128();
    for (; end - in >= 16; in += 16, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        // Interleaving with zero makes each byte the low half of a little-endian unit, 0x41
        // becoming 0x0041; the low eight bytes fill the first store and the high eight the second.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    while (in < end) *out++ = static_cast<char16_t>(*in++);
}

std::size_t plain_ascii_run(std::u16string_view text) {
    const char16_t* const start = text.data();
    const char16_t* const end = start + text.size();
    const char16_t* in = start;
    // Signed comparisons: units from 0x8000 on count as negative, below
    // 0x20 as well as above 0x7F.
    const __m128i control = _mm_set1_epi16(0x1F);
    const __m128i high = _mm_set1_epi16(0x80);
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i backslash = _mm_set1_epi16('\\');
    for (; end - in >= 8; in += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi16(units, control), _mm_cmplt_epi16(units, high));
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash));
        // The first operand is the one inverted: this keeps units that are ASCII and not a stop.
        const int plain = _mm_movemask_epi8(_mm_andnot_si128(stop, ascii));
        // The byte mask carries two bits per unit, hence the halving. With a quote as the third
        // unit, `plain` is 0xFFCF, its inverse within 16 bits 0x0030, the lowest set bit 4, and
        // the index 2.
        if (plain != 0xFFFF) return static_cast<std::size_t>(in - start) + std::size_t(__builtin_ctz(~plain & 0xFFFF)) / 2;
    }
    while (in < end && plain_ascii(*in)) ++in;
    return static_cast<std::size_t>(in - start);
}

void narrow_ascii(std::u16string_view ascii, char* out) {
    const char16_t* in = ascii.data();
    const char16_t* const end = in + ascii.size();
    for (; end - in >= 16; in += 16, out += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        // The pack saturates instead of truncating, so only units up to 0xFF would survive it
        // unchanged; the ASCII precondition keeps it equal to the casts in the tail loop.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, upper));
    }
    while (in < end) *out++ = static_cast<char>(*in++);
}

namespace {

template <bool kHigh>
PlainUtf8Run plain_utf8_scan(std::string_view text) {
    const char* const start = text.data();
    const char* const end = start + text.size();
    const char* in = start;
    // Signed comparisons: bytes from 0x80 on count as negative, so a
    // control byte is one in [0, 0x20).
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i below_zero = _mm_set1_epi8(-1);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    int high = 0;
    for (; end - in >= 16; in += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i control = _mm_and_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpgt_epi8(bytes, below_zero));
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        const int escaped = _mm_movemask_epi8(_mm_or_si128(control, stop));
        // A constant zero when the caller does not ask about high bytes, which spares that
        // instantiation the extra mask per block.
        const int top = kHigh ? _mm_movemask_epi8(bytes) : 0;
        if (escaped != 0) {
            const int before = __builtin_ctz(static_cast<unsigned>(escaped));
            high |= top & ((1 << before) - 1);
            return {static_cast<std::size_t>(in - start) + static_cast<std::size_t>(before), high != 0};
        }
        high |= top;
    }
    // Passing `start` along with `in` makes the tail's length count the blocks already scanned
    // too.
    return plain_utf8_tail<kHigh>(start, in, end, high != 0);
}

}  // namespace

#else

QuoteOrBackslash find_quote_or_backslash(const char* from, const char* end) {
    return quote_or_backslash_tail(from, end, false);
}

void widen_ascii(std::string_view ascii, char16_t* out) {
    for (const char c : ascii) *out++ = static_cast<char16_t>(c);
}

std::size_t plain_ascii_run(std::u16string_view text) {
    std::size_t run = 0;
    while (run < text.size() && plain_ascii(text[run])) ++run;
    return run;
}

void narrow_ascii(std::u16string_view ascii, char* out) {
    for (const char16_t unit : ascii) *out++ = static_cast<char>(unit);
}

namespace {

template <bool kHigh>
PlainUtf8Run plain_utf8_scan(std::string_view text) {
    return plain_utf8_tail<kHigh>(text.data(), text.data(), text.data() + text.size(), false);
}

}  // namespace

#endif

// The flag is dropped here because this instantiation never sets it.
std::size_t plain_utf8_run(std::string_view text) { return plain_utf8_scan<false>(text).length; }

PlainUtf8Run scan_plain_utf8(std::string_view text) { return plain_utf8_scan<true>(text); }

}  // namespace nettoyer::json_internal
