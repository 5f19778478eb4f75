#include "json/internal/DecimalToExtended.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "json/internal/CharacterClasses.h"
#include "json/internal/ExtendedFormat.h"
#include "json/internal/WideArithmetic.h"

// A plain integer of up to 18 digits is converted as it is; for every other
// number, three ways to the nearest extended value, tried in order:
//  - up to 19 digits and a small power in 64-bit integers and one x87
//    operation;
//  - up to 19 digits and any power by the table of powers of ten, unless the
//    value lies within the table's error of a halfway point;
//  - exact big-integer arithmetic, for everything else.
// No path reads the locale or the C library's number conversions.

namespace nettoyer::json_internal {
namespace {

using namespace number;

// 10^0 to 10^27 are exact in extended precision (5^27 < 2^64).
constexpr auto kExtendedPow10 = exact_powers<long double, 28>(10.0L);

// The written exponent is kept up to this magnitude, far beyond both the
// extended range and the length of any text, so that it can be added to
// digit counts without overflowing.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 52;
constexpr std::int64_t kExponentLimit = 5000;

// Beyond this many significant digits the rest only tells whether the value
// lies above the truncated one: every halfway point between two extended
// values has fewer significant digits (at most 11515, for the lowest binade).
constexpr std::int64_t kMaxExactDigits = 11600;

// The extended range spans about 3.6e-4951 (the smallest subnormal) to
// 1.19e4932; values below 10^-4951 round to zero and values from 10^4933 on
// overflow whatever their digits.
constexpr std::int64_t kZeroBelowDecade = -4951;
constexpr std::int64_t kOverflowFromDecade = 4933;

struct DecimalText {
    bool negative = false;
    std::string_view integer_digits;
    std::string_view fraction_digits;
    std::int64_t exponent = 0;  // saturated at ±kExponentCap
};

std::string_view take_digits(std::string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && is_digit(text[count])) ++count;
    const std::string_view digits = text.substr(0, count);
    text.remove_prefix(count);
    return digits;
}

bool take_sign(std::string_view& text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return negative;
}

std::optional<std::int64_t> take_exponent(std::string_view& text) {
    if (text.empty() || (text.front() != 'e' && text.front() != 'E')) return 0;
    text.remove_prefix(1);
    const bool negative = take_sign(text);
    const std::string_view digits = take_digits(text);
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char digit : digits) value = std::min(value * 10 + (digit - '0'), kExponentCap);
    return negative ? -value : value;
}

std::optional<DecimalText> split_decimal(std::string_view text) {
    DecimalText parts;
    parts.negative = take_sign(text);
    parts.integer_digits = take_digits(text);
    if (parts.integer_digits.empty()) return std::nullopt;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        parts.fraction_digits = take_digits(text);
        if (parts.fraction_digits.empty()) return std::nullopt;
    }
    const auto exponent = take_exponent(text);
    if (!exponent || !text.empty()) return std::nullopt;
    parts.exponent = *exponent;
    return parts;
}

// The digits of a decimal with its point taken out.
class DigitRun {
public:
    DigitRun(std::string_view integer, std::string_view fraction) : integer_(integer), fraction_(fraction) {}

    std::size_t size() const { return integer_.size() + fraction_.size(); }
    unsigned operator[](std::size_t i) const {
        return unsigned((i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()]) - '0');
    }

private:
    std::string_view integer_;
    std::string_view fraction_;
};

// A nonzero decimal value digits[first .. first + count) × 10^power, its
// first and last digit nonzero.
struct Significand {
    const DigitRun& digits;
    std::size_t first;
    std::int64_t count;
    std::int64_t power;
};

// At most 19 digits.
std::uint64_t small_integer(const Significand& value) {
    std::uint64_t integer = 0;
    for (std::int64_t i = 0; i < value.count; ++i) integer = integer * 10 + value.digits[value.first + std::size_t(i)];
    return integer;
}

// x87 arithmetic rounds one operation correctly when its precision control
// is 64 bits and its rounding control is to nearest. Linux on x86-64 and
// 32-bit MinGW programs start that way, but a host process may have changed
// it (programs built with other Windows compilers run at 53 bits), and then
// the integer paths give the nearest value instead.
bool x87_rounds_to_nearest_extended() {
    volatile long double one = 1.0L;
    return one + 0x1p-65L == 1.0L && one + 0x3p-65L == 1.0L + 0x1p-63L;
}

// An integer significand of up to 19 digits is exact in 64 bits, and so is
// 10^k for k up to 27, so one multiplication or division gives the nearest
// value; larger powers move into the integer while it stays below 2^64.
std::optional<long double> convert_fast(const Significand& value) {
    if (value.count > 19 || value.power < -27 || value.power > 27 + 19) return std::nullopt;
    std::uint64_t integer = small_integer(value);
    std::int64_t power = value.power;
    if (power > 27) {
        const std::uint64_t scale = kPow10[std::size_t(power - 27)];
        if (integer > std::numeric_limits<std::uint64_t>::max() / scale) return std::nullopt;
        integer *= scale;
        power = 27;
    }
    if (!x87_rounds_to_nearest_extended()) return std::nullopt;
    const long double magnitude = static_cast<long double>(integer);
    return power >= 0 ? magnitude * kExtendedPow10[std::size_t(power)]
                      : magnitude / kExtendedPow10[std::size_t(-power)];
}

// Up to 19 digits, any power in range.
std::optional<Binary> convert_by_table(const Significand& value) {
    if (value.count > 19) return std::nullopt;
    const auto scaled = scale_by_table(small_integer(value), value.power);
    if (!scaled) return std::nullopt;
    const int length = bit_length(scaled->product);
    const std::int64_t exponent = std::max(scaled->exponent + length - 64, kMinExponent);
    const std::int64_t shift = exponent - scaled->exponent;
    if (shift >= length) return std::nullopt;  // below the smallest subnormal
    Binary result{extract64(scaled->product, unsigned(shift)), exponent};
    const auto up = rounds_up_within_error(*scaled, unsigned(shift));
    if (!up) return std::nullopt;
    if (*up && ++result.significand == 0) result = {kIntegerBit, exponent + 1};
    return result;
}

// The significand as an exact integer times 10^power; past kMaxExactDigits
// its digits are replaced by a single 1, which lies between the same two
// halfway points.
struct ScaledInteger {
    BigUnsigned integer;
    std::int64_t power;
};

ScaledInteger big_integer(const Significand& value) {
    const std::int64_t kept = std::min(value.count, kMaxExactDigits);
    BigUnsigned integer(0);
    for (std::int64_t i = 0; i < kept; i += 9) {
        const std::int64_t chunk = std::min<std::int64_t>(9, kept - i);
        std::uint32_t part = 0;
        for (std::int64_t j = 0; j < chunk; ++j) part = part * 10 + value.digits[value.first + std::size_t(i + j)];
        integer.multiply_add(std::uint32_t(kPow10[std::size_t(chunk)]), part);
    }
    std::int64_t power = value.power + (value.count - kept);
    if (kept < value.count) {
        integer.multiply_add(10, 1);
        --power;
    }
    return {std::move(integer), power};
}

// Correct rounding for any significand: value = numerator / divisor × 2^power
// is scaled by 2^-exponent so that the quotient holds the 64 bits of a
// normal significand (or fewer, for a subnormal), then rounded on the
// remainder.
Binary convert_exact(const Significand& value) {
    ScaledInteger scaled = big_integer(value);
    BigUnsigned& numerator = scaled.integer;
    const std::int64_t power = scaled.power;
    BigUnsigned divisor(1);
    if (power >= 0) numerator.multiply_pow5(power);
    else divisor.multiply_pow5(-power);
    // value lies in [2^(power + spread - 1), 2^(power + spread + 1)).
    const std::int64_t spread = numerator.bit_length() - divisor.bit_length();
    std::int64_t exponent = std::max(power + spread - 63, kMinExponent);
    if (power >= exponent) numerator.shift_left(power - exponent);
    else divisor.shift_left(exponent - power);
    std::uint64_t significand = divide(numerator, divisor).low64();
    if (significand < kIntegerBit && exponent > kMinExponent) {
        significand = significand << 1 | next_quotient_bit(numerator, divisor);
        --exponent;
    }
    const bool round_bit = next_quotient_bit(numerator, divisor);
    if (rounds_up(significand, round_bit, !numerator.is_zero()) && ++significand == 0) return {kIntegerBit, exponent + 1};
    return {significand, exponent};
}

std::optional<long double> convert(const DecimalText& text) {
    if (text.exponent >= kExponentLimit) return std::nullopt;
    const long double zero = text.negative ? -0.0L : 0.0L;
    const DigitRun digits(text.integer_digits, text.fraction_digits);
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == 0) ++first;
    if (first == digits.size()) return zero;
    std::size_t last = digits.size() - 1;
    while (digits[last] == 0) --last;
    const std::int64_t count = std::int64_t(last - first + 1);
    const std::int64_t power = text.exponent + std::int64_t(text.integer_digits.size()) - 1 - std::int64_t(last);
    // value lies in [10^(decade - 1), 10^decade).
    const std::int64_t decade = power + count;
    if (decade - 1 >= kOverflowFromDecade) return std::nullopt;
    if (decade <= kZeroBelowDecade) return zero;
    const Significand value{digits, first, count, power};
    if (const auto fast = convert_fast(value)) return text.negative ? -*fast : *fast;
    const auto approximated = convert_by_table(value);
    return compose(text.negative, approximated ? *approximated : convert_exact(value));
}

// A plain integer of up to 18 digits, the most common number of all, is
// its own significand: below 2^63, the signed load is exact whatever the
// x87 control says, and so is the change of sign. The value goes out
// through a reference: an optional built here and copied on would be read
// back in pieces other than those just written, which stalls each number.
bool plain_integer(std::string_view text, long double& value) {
    constexpr std::size_t kMostDigits = 18;
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (negative || text.front() == '+')) text.remove_prefix(1);
    if (text.empty() || text.size() > kMostDigits) return false;
    std::int64_t integer = 0;
    for (const char c : text) {
        if (!is_digit(c)) return false;
        integer = integer * 10 + (c - '0');
    }
    const auto magnitude = static_cast<long double>(integer);
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

std::optional<long double> decimal_to_extended(std::string_view text) {
    if (long double integer = 0; plain_integer(text, integer)) return integer;
    const auto parts = split_decimal(text);
    if (!parts) return std::nullopt;
    return convert(*parts);
}

}  // namespace nettoyer::json_internal
