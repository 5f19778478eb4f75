#include "json/internal/StringScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace nettoyer {
namespace {

bool stops(char c) { return c == '"' || c == '\\'; }

}  // namespace

#if defined(__SSE2__)

const char* find_quote_or_backslash(const char* from, const char* end, bool& non_ascii) {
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
            high |= top & ((1 << before) - 1);
            non_ascii |= high != 0;
            return from + before;
        }
        high |= top;
    }
    non_ascii |= high != 0;
    for (; from < end && !stops(*from); ++from) non_ascii |= static_cast<unsigned char>(*from) >= 0x80;
    return from;
}

void widen_ascii(std::string_view ascii, char16_t* out) {
    const char* in = ascii.data();
    const char* const end = in + ascii.size();
    const __m128i zero = _mm_setzero_si128();
    for (; end - in >= 16; in += 16, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    while (in < end) *out++ = static_cast<char16_t>(*in++);
}

#else

const char* find_quote_or_backslash(const char* from, const char* end, bool& non_ascii) {
    for (; from < end && !stops(*from); ++from) non_ascii |= static_cast<unsigned char>(*from) >= 0x80;
    return from;
}

void widen_ascii(std::string_view ascii, char16_t* out) {
    for (const char c : ascii) *out++ = static_cast<char16_t>(c);
}

#endif

}  // namespace nettoyer
