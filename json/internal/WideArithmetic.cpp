#include "json/internal/WideArithmetic.h"

namespace nettoyer::json_internal::number {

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

bool next_quotient_bit(BigUnsigned& remainder, const BigUnsigned& divisor) {
    remainder.shift_left(1);
    if (compare(remainder, divisor) < 0) return false;
    remainder.subtract(divisor);
    return true;
}

std::uint64_t divide_rounded(BigUnsigned& numerator, const BigUnsigned& divisor) {
    const std::uint64_t quotient = divide(numerator, divisor).low64();
    const bool round_bit = next_quotient_bit(numerator, divisor);
    return quotient + rounds_up(quotient, round_bit, !numerator.is_zero());
}

namespace {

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

}  // namespace

std::optional<ScaledProduct> scale_by_table(std::uint64_t value, std::int64_t power) {
    const std::int64_t step = floor_divide(power, kStep);
    const PowerOfTen* ten = power_of_ten(step);
    if (ten == nullptr) return std::nullopt;
    const std::int64_t rest = power - kStep * step;
    const Uint128 scaled = multiply(value, kPow5[std::size_t(rest)]);
    return ScaledProduct{multiply(scaled, ten->significand), ten->exponent + rest, bit_length(scaled), ten->exact};
}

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

}  // namespace nettoyer::json_internal::number
