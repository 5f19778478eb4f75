#include "json/internal/ExtendedToText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "json/internal/CharacterClasses.h"
#include "json/internal/ExtendedFormat.h"
#include "json/internal/WideArithmetic.h"

// Three ways to the 18 digits, tried in order:
//  - the values from about 1e-10 to 2^64 in 64- and 128-bit integers;
//  - any value by the table of powers of ten, unless it lies within the
//    table's error of a halfway point;
//  - exact big-integer arithmetic, for everything else.
// Integers below 10^15 skip them all. No path reads the locale or the C
// library's number conversions.

namespace nettoyer::json_internal {
namespace {

using namespace number;

// ---------------------------------------------------------------------------
// Extended to 18 significant digits: round(significand × 2^exponent ×
// 10^power) for the power that leaves 18 digits, ties to even.

// In 64- and 128-bit integers; covers the values from about 1e-10 (power up
// to 27) to 2^64.
std::optional<std::uint64_t> scale_fast(std::uint64_t significand, std::int64_t exponent, std::int64_t power) {
    if (power >= 0) {
        const std::int64_t shift = -(exponent + power);
        if (power > 27 || shift < 1 || shift > 127) return std::nullopt;
        const Uint128 product = multiply(significand, kPow5[std::size_t(power)]);
        const Uint256 wide{product.low, product.high, 0, 0};
        if (bit_length(wide) - shift > 63) return std::nullopt;
        const std::uint64_t kept = extract64(wide, unsigned(shift));
        const bool round_bit = (extract64(wide, unsigned(shift - 1)) & 1) != 0;
        return kept + rounds_up(kept, round_bit, !bits_all(wide, 0, unsigned(shift - 1), false));
    }
    if (exponent > 0 || exponent < -63 || -power > 19) return std::nullopt;
    const std::uint64_t divisor = kPow10[std::size_t(-power)];
    if (divisor > std::numeric_limits<std::uint64_t>::max() >> -exponent) return std::nullopt;
    const std::uint64_t shifted = divisor << -exponent;
    const std::uint64_t quotient = significand / shifted;
    const std::uint64_t remainder = significand % shifted;
    return quotient + rounds_up(quotient, remainder >= shifted - remainder, remainder != shifted - remainder);
}

// By the table of powers, when its error bound settles the rounding.
std::optional<std::uint64_t> scale_approximately(std::uint64_t significand, std::int64_t exponent, std::int64_t power) {
    auto scaled = scale_by_table(significand, power);
    if (!scaled) return std::nullopt;
    scaled->exponent += exponent;
    const std::int64_t shift = -scaled->exponent;
    if (shift < 1 || shift > 255 || bit_length(scaled->product) - shift > 63) return std::nullopt;
    const auto up = rounds_up_within_error(*scaled, unsigned(shift));
    if (!up) return std::nullopt;
    return extract64(scaled->product, unsigned(shift)) + *up;
}

std::uint64_t scale_exact(std::uint64_t significand, std::int64_t exponent, std::int64_t power) {
    BigUnsigned numerator(significand);
    BigUnsigned divisor(1);
    if (power >= 0) numerator.multiply_pow5(power);
    else divisor.multiply_pow5(-power);
    const std::int64_t shift = exponent + power;
    if (shift >= 0) numerator.shift_left(shift);
    else divisor.shift_left(-shift);
    return divide_rounded(numerator, divisor);
}

// A positive value 0.d1 d2 … dcount × 10^exponent.
struct DecimalDigits {
    std::uint64_t digits;
    int count;
    int exponent;
};

// The exact value of a normal significand × 2^exponent rounded to 18
// significant digits, ties to even.
DecimalDigits eighteen_digits(Binary value) {
    // 10^(decade - 1) <= 2^(exponent + 63) <= value < 10^(decade + 1), with
    // floor(x log10 2) computed exactly over the extended range.
    std::int64_t decade = (((value.exponent + 63) * 1292913986) >> 32) + 1;
    for (;;) {
        const std::int64_t power = 18 - decade;
        auto digits = scale_fast(value.significand, value.exponent, power);
        if (!digits) digits = scale_approximately(value.significand, value.exponent, power);
        if (!digits) digits = scale_exact(value.significand, value.exponent, power);
        if (*digits >= kPow10[18]) ++decade;
        else if (*digits < kPow10[17]) --decade;
        else return {*digits, 18, int(decade)};
    }
}

// The library's 15-digit rounding of 18 digits (half up on the sixteenth),
// trailing zeros removed.
DecimalDigits fifteen_digits(DecimalDigits value) {
    std::uint64_t digits = value.digits / 1000 + (value.digits % 1000 >= 500);
    int exponent = value.exponent;
    if (digits == kPow10[15]) {
        digits = kPow10[14];
        ++exponent;
    }
    int count = 15;
    for (; digits % 10 == 0; digits /= 10) --count;
    return {digits, count, exponent};
}

// An integer magnitude of at most this many digits needs no rounding at
// all; written_as_read relies on it.
constexpr std::size_t kExactIntegerDigits = 15;

std::optional<DecimalDigits> small_integer_digits(Binary value) {
    if (value.exponent >= 0 || value.exponent <= -64 || value.significand << (64 + value.exponent) != 0)
        return std::nullopt;
    std::uint64_t integer = value.significand >> -value.exponent;
    if (integer >= kPow10[kExactIntegerDigits]) return std::nullopt;
    int count = 1;
    while (integer >= kPow10[std::size_t(count)]) ++count;
    const int exponent = count;
    for (; integer % 10 == 0; integer /= 10) --count;
    return DecimalDigits{integer, count, exponent};
}

// ---------------------------------------------------------------------------
// Layout.

// Longest texts: "-", 15 digits, ".", "E-4932"; "-0.000" and 15 digits.
constexpr std::size_t kMaxTextLength = 32;

char* put_zeros(char* out, int count) {
    for (; count > 0; --count) *out++ = '0';
    return out;
}

char* put_text(char* out, const char* text, std::size_t length) {
    std::memcpy(out, text, length);
    return out + length;
}

char* lay_out(char* out, bool negative, DecimalDigits value) {
    char digits[20];
    std::to_chars(digits, digits + sizeof digits, value.digits);
    const std::size_t count = std::size_t(value.count);
    const int e = value.exponent;
    if (negative) *out++ = '-';
    if (e >= -3 && e <= 0) {
        out = put_text(out, "0.", 2);
        out = put_zeros(out, -e);
        return put_text(out, digits, count);
    }
    if (e >= 1 && e <= 15) {
        const std::size_t whole = std::min(count, std::size_t(e));
        out = put_text(out, digits, whole);
        out = put_zeros(out, e - int(whole));
        if (whole == count) return out;
        *out++ = '.';
        return put_text(out, digits + whole, count - whole);
    }
    *out++ = digits[0];
    if (count > 1) {
        *out++ = '.';
        out = put_text(out, digits + 1, count - 1);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, e - 1).ptr;
}

// Writes the text of value into out, which holds kMaxTextLength bytes, and
// gives its end.
char* write_extended(char* out, long double value) {
    const Extended parts = decompose(value);
    if (parts.field == kSpecialField && parts.value.significand == kIntegerBit)
        return put_text(out, parts.negative ? "-INF" : "INF", parts.negative ? 4 : 3);
    if (parts.field == kSpecialField || (parts.field != 0 && parts.value.significand < kIntegerBit))
        return put_text(out, "NAN", 3);  // NaNs and the forms x87 rejects as invalid
    if (parts.field == 0) return put_text(out, "0", 1);
    const auto integer = small_integer_digits(parts.value);
    return lay_out(out, parts.negative, integer ? *integer : fifteen_digits(eighteen_digits(parts.value)));
}

}  // namespace

std::string extended_to_text(long double value) {
    std::string text;
    append_extended_text(text, value);
    return text;
}

// An integer of at most kExactIntegerDigits digits takes the exact path
// (small_integer_digits) and is laid out in fixed notation, digit for digit.
bool written_as_read(std::string_view number) {
    if (!number.empty() && number.front() == '-') {
        number.remove_prefix(1);
        if (number == "0") return false;
    }
    if (number.empty() || number.size() > kExactIntegerDigits || (number.front() == '0' && number.size() > 1))
        return false;
    return std::all_of(number.begin(), number.end(), is_digit);
}

void append_extended_text(std::string& out, long double value) {
    char buffer[kMaxTextLength];
    const char* end = write_extended(buffer, value);
    out.append(buffer, std::size_t(end - buffer));
}

}  // namespace nettoyer::json_internal
