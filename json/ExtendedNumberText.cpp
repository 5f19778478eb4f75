#include "json/ExtendedNumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Three ways to each result, tried in order:
//  - the common short cases in 64-bit integers or one x87 operation;
//  - an approximation from a table of 128-bit powers of ten whose error is
//    bounded, so that it settles the rounding unless the value lies within
//    that error of a rounding boundary;
//  - exact big-integer arithmetic, for everything else.
// No path reads the locale or the C library's number conversions.

namespace nettoyer {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");

// ---------------------------------------------------------------------------
// The x87 extended format, seen as significand × 2^exponent with an explicit
// integer bit: normal values have the bit set; subnormals have it clear and
// share the exponent of the lowest normal binade.

constexpr std::int64_t kMinExponent = -16445;
constexpr std::int64_t kMaxExponent = 16320;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr unsigned kSpecialField = 0x7FFF;

// A finite binary value significand × 2^exponent, normal (integer bit set)
// or subnormal (exponent kMinExponent), possibly beyond the extended range.
struct Binary {
    std::uint64_t significand;
    std::int64_t exponent;
};

// Nothing when value exceeds the extended range.
std::optional<long double> compose(bool negative, Binary value) {
    if (value.exponent > kMaxExponent) return std::nullopt;
    unsigned top = value.significand >= kIntegerBit ? unsigned(value.exponent - kMinExponent + 1) : 0;
    if (negative) top |= 0x8000;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value.significand, 8);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

struct Extended {
    bool negative;
    unsigned field;  // the biased exponent as stored, 0 to 0x7FFF
    Binary value;
};

Extended decompose(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    Extended parts{};
    std::memcpy(&parts.value.significand, bytes, 8);
    const unsigned top = bytes[8] | unsigned(bytes[9]) << 8;
    parts.negative = (top & 0x8000) != 0;
    parts.field = top & 0x7FFF;
    parts.value.exponent = parts.field == 0 ? kMinExponent : std::int64_t(parts.field) + kMinExponent - 1;
    return parts;
}

// ---------------------------------------------------------------------------
// Fixed-width products.

struct Uint128 {
    std::uint64_t high;
    std::uint64_t low;
};

using Uint256 = std::array<std::uint64_t, 4>;  // least significant word first

Uint128 multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFF, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
}

// Adds value × 2^(64 × word) to sum, which must not overflow.
void accumulate(Uint256& sum, Uint128 value, std::size_t word) {
    const std::uint64_t parts[2] = {value.low, value.high};
    std::uint64_t carry = 0;
    for (std::size_t i = word; i < sum.size(); ++i) {
        const std::uint64_t part = i - word < 2 ? parts[i - word] : 0;
        const std::uint64_t partial = sum[i] + part;
        sum[i] = partial + carry;
        carry = (partial < part) + (sum[i] < partial);
    }
}

Uint256 multiply(Uint128 a, Uint128 b) {
    Uint256 product{};
    accumulate(product, multiply(a.low, b.low), 0);
    accumulate(product, multiply(a.low, b.high), 1);
    accumulate(product, multiply(a.high, b.low), 1);
    accumulate(product, multiply(a.high, b.high), 2);
    return product;
}

int bit_length(Uint128 value) {
    return value.high != 0 ? 64 + std::bit_width(value.high) : std::bit_width(value.low);
}

int bit_length(const Uint256& value) {
    for (std::size_t i = value.size(); i-- > 0;) {
        if (value[i] != 0) return int(64 * i) + std::bit_width(value[i]);
    }
    return 0;
}

// The 64 bits of value from bit position from up.
std::uint64_t extract64(const Uint256& value, unsigned from) {
    const unsigned word = from / 64, bit = from % 64;
    const std::uint64_t low = word < 4 ? value[word] >> bit : 0;
    const std::uint64_t high = bit != 0 && word + 1 < 4 ? value[word + 1] << (64 - bit) : 0;
    return low | high;
}

// Whether the bits [from, to) of value are all ones (set) or all zeros.
bool bits_all(const Uint256& value, unsigned from, unsigned to, bool set) {
    for (; from < to; from += 64) {
        const unsigned count = std::min(64u, to - from);
        const std::uint64_t mask = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        if ((extract64(value, from) & mask) != (set ? mask : 0)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Exact unsigned integers of any size, with just what exact conversion needs.
// Limbs are 32 bits so that every product fits in 64 bits on 32-bit targets.

class BigUnsigned {
public:
    explicit BigUnsigned(std::uint64_t value) {
        for (; value != 0; value >>= 32) limbs_.push_back(std::uint32_t(value));
    }

    // *this = *this × factor + addend.
    void multiply_add(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            carry += std::uint64_t{limb} * factor;
            limb = std::uint32_t(carry);
            carry >>= 32;
        }
        if (carry != 0) limbs_.push_back(std::uint32_t(carry));
    }

    void multiply_pow5(std::int64_t power) {
        constexpr std::uint32_t kPow5_13 = 1220703125;
        for (; power >= 13; power -= 13) multiply_add(kPow5_13, 0);
        std::uint32_t rest = 1;
        for (; power > 0; --power) rest *= 5;
        multiply_add(rest, 0);
    }

    void shift_left(std::int64_t bits) {
        if (limbs_.empty() || bits == 0) return;
        const unsigned part = unsigned(bits % 32);
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = limb << part | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), std::size_t(bits / 32), 0);
    }

    void shift_right(std::int64_t bits) {
        const std::size_t whole = std::min(std::size_t(bits / 32), limbs_.size());
        limbs_.erase(limbs_.begin(), limbs_.begin() + std::ptrdiff_t(whole));
        shift_limbs_right(limbs_, unsigned(bits % 32));
        trim();
    }

    // other must not exceed *this.
    void subtract(const BigUnsigned& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                            (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
            borrow = difference < 0;
            limbs_[i] = std::uint32_t(difference + (borrow << 32));
        }
        trim();
    }

    std::int64_t bit_length() const {
        return limbs_.empty() ? 0 : std::int64_t(limbs_.size() - 1) * 32 + std::bit_width(limbs_.back());
    }

    bool is_zero() const { return limbs_.empty(); }

    std::uint64_t low64() const { return limb(0) | std::uint64_t{limb(1)} << 32; }
    Uint128 low128() const { return {limb(2) | std::uint64_t{limb(3)} << 32, low64()}; }

    friend int compare(const BigUnsigned& a, const BigUnsigned& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

    // floor(dividend / divisor), divisor not zero; dividend keeps the remainder.
    friend BigUnsigned divide(BigUnsigned& dividend, const BigUnsigned& divisor);

private:
    using Limbs = std::vector<std::uint32_t>;

    std::uint32_t limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }

    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    static void shift_limbs_right(Limbs& limbs, unsigned bits) {
        if (bits == 0) return;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            const std::uint32_t above = i + 1 < limbs.size() ? limbs[i + 1] << (32 - bits) : 0;
            limbs[i] = limbs[i] >> bits | above;
        }
    }

    static std::uint32_t estimate_quotient_limb(const Limbs& remainder, const Limbs& divisor, std::size_t at);
    static bool subtract_multiple(Limbs& remainder, const Limbs& divisor, std::size_t at, std::uint64_t factor);

    Limbs limbs_;  // least significant first, no zero on top
};

// Knuth's estimate of the quotient limb at position at, from the top limbs
// of the normalised remainder and divisor; at most one too large.
std::uint32_t BigUnsigned::estimate_quotient_limb(const Limbs& remainder, const Limbs& divisor, std::size_t at) {
    const std::size_t n = divisor.size();
    const std::uint64_t top = std::uint64_t{remainder[at + n]} << 32 | remainder[at + n - 1];
    std::uint64_t estimate = top / divisor[n - 1];
    std::uint64_t rest = top % divisor[n - 1];
    while (estimate > 0xFFFFFFFF ||
           (n > 1 && estimate * divisor[n - 2] > (rest << 32 | remainder[at + n - 2]))) {
        --estimate;
        rest += divisor[n - 1];
        if (rest > 0xFFFFFFFF) break;
    }
    return std::uint32_t(estimate);
}

// remainder -= factor × divisor × 2^(32 × at); when that goes below zero,
// adds the divisor back once and reports it.
bool BigUnsigned::subtract_multiple(Limbs& remainder, const Limbs& divisor, std::size_t at, std::uint64_t factor) {
    const std::size_t n = divisor.size();
    std::uint64_t carry = 0;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t product = factor * divisor[i] + carry;
        carry = product >> 32;
        const std::int64_t difference = std::int64_t{remainder[at + i]} - std::int64_t(product & 0xFFFFFFFF) - borrow;
        remainder[at + i] = std::uint32_t(difference);
        borrow = difference < 0;
    }
    const std::int64_t top = std::int64_t{remainder[at + n]} - std::int64_t(carry) - borrow;
    remainder[at + n] = std::uint32_t(top);
    if (top >= 0) return false;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum = std::uint64_t{remainder[at + i]} + divisor[i] + (sum >> 32);
        remainder[at + i] = std::uint32_t(sum);
    }
    remainder[at + n] += std::uint32_t(sum >> 32);
    return true;
}

BigUnsigned divide(BigUnsigned& dividend, const BigUnsigned& divisor) {
    BigUnsigned quotient(0);
    if (compare(dividend, divisor) < 0) return quotient;
    // Normalise so that the divisor's top limb has its high bit set.
    const unsigned shift = unsigned(std::countl_zero(divisor.limbs_.back()));
    BigUnsigned normal_divisor = divisor;
    normal_divisor.shift_left(shift);
    BigUnsigned::Limbs& remainder = dividend.limbs_;
    dividend.shift_left(shift);
    remainder.push_back(0);
    const BigUnsigned::Limbs& v = normal_divisor.limbs_;
    quotient.limbs_.assign(remainder.size() - v.size(), 0);
    for (std::size_t at = quotient.limbs_.size(); at-- > 0;) {
        const std::uint32_t estimate = BigUnsigned::estimate_quotient_limb(remainder, v, at);
        quotient.limbs_[at] = estimate - BigUnsigned::subtract_multiple(remainder, v, at, estimate);
    }
    BigUnsigned::shift_limbs_right(remainder, shift);
    dividend.trim();
    quotient.trim();
    return quotient;
}

// The next quotient bit after a division: doubles the remainder (below the
// divisor) and takes the divisor out of it when it fits.
bool next_quotient_bit(BigUnsigned& remainder, const BigUnsigned& divisor) {
    remainder.shift_left(1);
    if (compare(remainder, divisor) < 0) return false;
    remainder.subtract(divisor);
    return true;
}

// Round to nearest, ties to even, given the first dropped bit and whether
// anything nonzero follows it.
bool rounds_up(std::uint64_t kept, bool round_bit, bool sticky) {
    return round_bit && (sticky || (kept & 1) != 0);
}

// round(numerator / divisor), which must be below 2^64 - 1.
std::uint64_t divide_rounded(BigUnsigned& numerator, const BigUnsigned& divisor) {
    const std::uint64_t quotient = divide(numerator, divisor).low64();
    const bool round_bit = next_quotient_bit(numerator, divisor);
    return quotient + rounds_up(quotient, round_bit, !numerator.is_zero());
}

// ---------------------------------------------------------------------------
// Small exact tables.

template <std::size_t N>
constexpr std::array<std::uint64_t, N> integer_powers(std::uint64_t base) {
    std::array<std::uint64_t, N> table{};
    std::uint64_t power = 1;
    for (auto& entry : table) {
        entry = power;
        power *= base;
    }
    return table;
}

constexpr auto kPow10 = integer_powers<20>(10);  // up to 10^19
constexpr auto kPow5 = integer_powers<28>(5);    // up to 5^27, below 2^63

// 10^0 to 10^27 are exact in extended precision (5^27 < 2^64).
constexpr std::array<long double, 28> kExtendedPow10 = [] {
    std::array<long double, 28> table{};
    long double power = 1.0L;
    for (auto& entry : table) {
        entry = power;
        power *= 10.0L;
    }
    return table;
}();

// ---------------------------------------------------------------------------
// Powers of ten 10^(27 step) as 128-bit significands, truncated, for the
// steps that both conversions reach (decimal exponents from about -4970 to
// 4950). 10^r for r below 27 is exact as 5^r × 2^r, so one entry and one
// 64-bit factor give any power.

constexpr int kStep = 27;
constexpr int kLowestStep = -185;
constexpr int kHighestStep = 184;

struct PowerOfTen {
    Uint128 significand;  // 2^127 <= significand < 2^128
    std::int64_t exponent;
    bool exact;  // else the power lies strictly between significand and significand + 1
};

using PowerTable = std::array<PowerOfTen, kHighestStep - kLowestStep + 1>;

PowerTable build_power_table() {
    PowerTable table{};
    BigUnsigned five(1);  // 5^(27 step)
    for (int step = 0; step <= std::max(-kLowestStep, kHighestStep); ++step) {
        const std::int64_t length = five.bit_length();
        if (step <= kHighestStep) {
            BigUnsigned top = five;
            top.shift_left(std::max<std::int64_t>(0, 128 - length));
            top.shift_right(std::max<std::int64_t>(0, length - 128));
            table[std::size_t(step - kLowestStep)] = {top.low128(), kStep * step + length - 128, length <= 128};
        }
        if (step > 0 && -step >= kLowestStep) {
            // 2^(length + 127) / 5^n lies strictly between 2^127 and 2^128.
            BigUnsigned numerator(1);
            numerator.shift_left(length + 127);
            const BigUnsigned quotient = divide(numerator, five);
            table[std::size_t(-step - kLowestStep)] = {quotient.low128(), -kStep * step - length - 127, false};
        }
        five.multiply_pow5(kStep);
    }
    return table;
}

// Built once, on first use, by the exact arithmetic above.
const PowerOfTen* power_of_ten(std::int64_t step) {
    static const PowerTable table = build_power_table();
    if (step < kLowestStep || step > kHighestStep) return nullptr;
    return &table[std::size_t(step - kLowestStep)];
}

std::int64_t floor_divide(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// value × 10^power ≈ product × 2^exponent, with product = value × 5^r ×
// significand, short of the exact value by less than value × 5^r units
// unless exact.
struct ScaledProduct {
    Uint256 product;
    std::int64_t exponent;
    int error_bits;  // the shortfall is below 2^error_bits
    bool exact;
};

std::optional<ScaledProduct> scale_by_table(std::uint64_t value, std::int64_t power) {
    const std::int64_t step = floor_divide(power, kStep);
    const PowerOfTen* ten = power_of_ten(step);
    if (ten == nullptr) return std::nullopt;
    const std::int64_t rest = power - kStep * step;
    const Uint128 scaled = multiply(value, kPow5[std::size_t(rest)]);
    return ScaledProduct{multiply(scaled, ten->significand), ten->exponent + rest, bit_length(scaled), ten->exact};
}

// Whether the scaled value, rounded to an integer after dropping its shift
// low bits (ties to even), is rounded up; nothing when the bound on its
// error leaves that open.
std::optional<bool> rounds_up_within_error(const ScaledProduct& scaled, unsigned shift) {
    const Uint256& z = scaled.product;
    const unsigned below = shift - 1;  // position of the round bit
    // The exact value is at least z and, unless exact, strictly above it.
    if ((extract64(z, below) & 1) != 0)
        return !scaled.exact || (extract64(z, shift) & 1) != 0 || !bits_all(z, 0, below, false);
    if (scaled.exact) return false;
    // Below the half by more than the error unless the bits between the
    // error and the round bit are all ones.
    if (scaled.error_bits >= int(below) || bits_all(z, unsigned(scaled.error_bits), below, true)) return std::nullopt;
    return false;
}

// ---------------------------------------------------------------------------
// Decimal text to extended.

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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

// The significand as an exact integer; past kMaxExactDigits its digits are
// replaced by a single 1, which lies between the same two halfway points.
BigUnsigned big_integer(const Significand& value, std::int64_t& power) {
    const std::int64_t kept = std::min(value.count, kMaxExactDigits);
    BigUnsigned integer(0);
    for (std::int64_t i = 0; i < kept; i += 9) {
        const std::int64_t chunk = std::min<std::int64_t>(9, kept - i);
        std::uint32_t part = 0;
        for (std::int64_t j = 0; j < chunk; ++j) part = part * 10 + value.digits[value.first + std::size_t(i + j)];
        integer.multiply_add(std::uint32_t(kPow10[std::size_t(chunk)]), part);
    }
    power = value.power + (value.count - kept);
    if (kept < value.count) {
        integer.multiply_add(10, 1);
        --power;
    }
    return integer;
}

// Correct rounding for any significand: value = numerator / divisor × 2^power
// is scaled by 2^-exponent so that the quotient holds the 64 bits of a
// normal significand (or fewer, for a subnormal), then rounded on the
// remainder.
Binary convert_exact(const Significand& value) {
    std::int64_t power = 0;
    BigUnsigned numerator = big_integer(value, power);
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

// An integer magnitude below 10^15 needs no rounding at all.
std::optional<DecimalDigits> small_integer_digits(Binary value) {
    if (value.exponent >= 0 || value.exponent <= -64 || value.significand << (64 + value.exponent) != 0)
        return std::nullopt;
    std::uint64_t integer = value.significand >> -value.exponent;
    if (integer >= kPow10[15]) return std::nullopt;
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

std::optional<long double> decimal_to_extended(std::string_view text) {
    const auto parts = split_decimal(text);
    if (!parts) return std::nullopt;
    return convert(*parts);
}

std::string extended_to_text(long double value) {
    std::string text;
    append_extended_text(text, value);
    return text;
}

void append_extended_text(std::string& out, long double value) {
    char buffer[kMaxTextLength];
    const char* end = write_extended(buffer, value);
    out.append(buffer, std::size_t(end - buffer));
}

}  // namespace nettoyer
