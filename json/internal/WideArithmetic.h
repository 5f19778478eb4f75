// The integer arithmetic under both number conversions: fixed-width
// products, exact unsigned integers of any size, round to nearest with ties
// to even, small exact powers, and an approximation of any power of ten
// whose error is bounded. Nothing here reads the locale or touches the
// floating-point state.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace nettoyer::json_internal::number {

// ---------------------------------------------------------------------------
// Fixed-width products.

struct Uint128 {
    std::uint64_t high;
    std::uint64_t low;
};

using Uint256 = std::array<std::uint64_t, 4>;  // least significant word first

inline Uint128 multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFF, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
}

// Adds value × 2^(64 × word) to sum, which must not overflow.
inline void accumulate(Uint256& sum, Uint128 value, std::size_t word) {
    const std::uint64_t parts[2] = {value.low, value.high};
    std::uint64_t carry = 0;
    for (std::size_t i = word; i < sum.size(); ++i) {
        const std::uint64_t part = i - word < 2 ? parts[i - word] : 0;
        const std::uint64_t partial = sum[i] + part;
        sum[i] = partial + carry;
        carry = (partial < part) + (sum[i] < partial);
    }
}

inline Uint256 multiply(Uint128 a, Uint128 b) {
    Uint256 product{};
    accumulate(product, multiply(a.low, b.low), 0);
    accumulate(product, multiply(a.low, b.high), 1);
    accumulate(product, multiply(a.high, b.low), 1);
    accumulate(product, multiply(a.high, b.high), 2);
    return product;
}

inline int bit_length(Uint128 value) {
    return static_cast<int>(value.high != 0 ? 64 + std::bit_width(value.high) : std::bit_width(value.low));
}

inline int bit_length(const Uint256& value) {
    for (std::size_t i = value.size(); i-- > 0;) {
        if (value[i] != 0) return static_cast<int>(64 * i + std::bit_width(value[i]));
    }
    return 0;
}

// The 64 bits of value from bit position from up.
inline std::uint64_t extract64(const Uint256& value, unsigned from) {
    const unsigned word = from / 64, bit = from % 64;
    const std::uint64_t low = word < 4 ? value[word] >> bit : 0;
    const std::uint64_t high = bit != 0 && word + 1 < 4 ? value[word + 1] << (64 - bit) : 0;
    return low | high;
}

// Whether the bits [from, to) of value are all ones (set) or all zeros.
inline bool bits_all(const Uint256& value, unsigned from, unsigned to, bool set) {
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

// The next quotient bit after a division: doubles the remainder (below the
// divisor) and takes the divisor out of it when it fits.
bool next_quotient_bit(BigUnsigned& remainder, const BigUnsigned& divisor);

// Round to nearest, ties to even, given the first dropped bit and whether
// anything nonzero follows it.
inline bool rounds_up(std::uint64_t kept, bool round_bit, bool sticky) {
    return round_bit && (sticky || (kept & 1) != 0);
}

// round(numerator / divisor), which must be below 2^64 - 1.
std::uint64_t divide_rounded(BigUnsigned& numerator, const BigUnsigned& divisor);

// ---------------------------------------------------------------------------
// Small exact tables.

// base^0 to base^(N - 1); exact as long as Number holds every one of them.
template <typename Number, std::size_t N>
constexpr std::array<Number, N> exact_powers(Number base) {
    std::array<Number, N> table{};
    Number power = 1;
    for (auto& entry : table) {
        entry = power;
        power *= base;
    }
    return table;
}

inline constexpr auto kPow10 = exact_powers<std::uint64_t, 20>(10);  // up to 10^19
inline constexpr auto kPow5 = exact_powers<std::uint64_t, 28>(5);    // up to 5^27, below 2^63

// ---------------------------------------------------------------------------
// Any power of ten from about 10^-4970 to 10^4950, the decimal exponents
// both conversions reach, approximated from a table of 128-bit significands
// built once, on first use, by the exact arithmetic above.

// value × 10^power ≈ product × 2^exponent. The power is taken as
// 10^(27 step) × 5^r × 2^r with r from 0 to 26: product = value × 5^r × the
// table's 128-bit significand for the step, short of the exact value by
// less than value × 5^r units unless exact.
struct ScaledProduct {
    Uint256 product;
    std::int64_t exponent;
    int error_bits;  // the shortfall is below 2^error_bits
    bool exact;
};

// Nothing when power lies beyond the table.
std::optional<ScaledProduct> scale_by_table(std::uint64_t value, std::int64_t power);

// Whether the scaled value, rounded to an integer after dropping its shift
// low bits (ties to even), is rounded up; nothing when the bound on its
// error leaves that open.
std::optional<bool> rounds_up_within_error(const ScaledProduct& scaled, unsigned shift);

}  // namespace nettoyer::json_internal::number
