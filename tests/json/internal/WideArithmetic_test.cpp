#include "json/internal/WideArithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace nettoyer::json_internal::number {
namespace {

// The compiler's own 128-bit integers are the reference for what fits in
// them.
__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

Wide wide(Uint128 value) { return Wide{value.high} << 64 | value.low; }

// words least significant first, as Uint256 holds them.
BigUnsigned big(const std::vector<std::uint64_t>& words) {
    BigUnsigned result(0);
    for (std::size_t i = words.size(); i-- > 0;) {
        for (const unsigned half : {32u, 0u}) {
            result.shift_left(32);
            result.multiply_add(1, std::uint32_t(words[i] >> half));
        }
    }
    return result;
}

BigUnsigned big(Wide value) { return big({std::uint64_t(value), std::uint64_t(value >> 64)}); }

TEST(WideArithmetic, ProductsOf64BitWordsMatchTheReference) {
    const std::vector<std::uint64_t> edges = {0, 1, 0xFFFFFFFF, 0x100000000, std::uint64_t{1} << 63, kAllOnes};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    for (std::uint64_t a : edges)
        for (std::uint64_t b : edges) pairs.emplace_back(a, b);
    std::mt19937_64 random(3);
    for (int i = 0; i < 10000; ++i) pairs.emplace_back(random(), random());
    for (const auto& [a, b] : pairs) EXPECT_TRUE(wide(multiply(a, b)) == Wide{a} * b) << a << " × " << b;
}

struct WideProductCase {
    Uint128 a;
    Uint128 b;
    Uint256 product;
};

// Products whose partial sums carry across every word.
TEST(WideArithmetic, ProductsOf128BitValuesCarryAcrossWords) {
    const std::vector<WideProductCase> cases = {
        {{kAllOnes, kAllOnes}, {kAllOnes, kAllOnes}, {1, 0, kAllOnes - 1, kAllOnes}},  // (2^128 - 1)^2
        {{1, 0}, {1, 0}, {0, 0, 1, 0}},                                                // 2^64 × 2^64
        {{std::uint64_t{1} << 63, 0}, {std::uint64_t{1} << 63, 0}, {0, 0, 0, std::uint64_t{1} << 62}},
        {{0, kAllOnes}, {1, 1}, {kAllOnes, kAllOnes, 0, 0}},  // (2^64 - 1)(2^64 + 1)
        {{0, 0}, {kAllOnes, kAllOnes}, {0, 0, 0, 0}},
    };
    for (const WideProductCase& c : cases) EXPECT_EQ(multiply(c.a, c.b), c.product);
}

TEST(WideArithmetic, BitsOf256BitValues) {
    const Uint256 value = {0x8000000000000001, 0xFF, 0, std::uint64_t{1} << 10};
    EXPECT_EQ(bit_length(value), 64 * 3 + 11);
    EXPECT_EQ(bit_length(Uint256{}), 0);
    EXPECT_EQ(bit_length(Uint128{0, 5}), 3);
    EXPECT_EQ(bit_length(Uint128{1, 0}), 65);
    EXPECT_EQ(extract64(value, 0), 0x8000000000000001u);
    EXPECT_EQ(extract64(value, 60), 0xFF8u);  // straddles the first two words
    EXPECT_EQ(extract64(value, 200), 0x4u);   // past the top word reads zeros
    EXPECT_TRUE(bits_all(value, 1, 63, false));
    EXPECT_FALSE(bits_all(value, 1, 64, false));
    EXPECT_TRUE(bits_all(value, 63, 72, true));  // across a word boundary
    EXPECT_FALSE(bits_all(value, 63, 73, true));
    EXPECT_TRUE(bits_all(value, 5, 5, true));  // an empty range holds anything
}

struct DivisionCase {
    Wide dividend;
    Wide divisor;
};

Wide make(std::uint64_t high, std::uint64_t low) { return Wide{high} << 64 | low; }

// Quotient and remainder against the reference, by divisors of one to four
// limbs; the first case needs its estimated quotient limb taken back.
TEST(WideArithmetic, DivisionGivesQuotientAndRemainder) {
    std::vector<DivisionCase> cases = {
        {make(0x80000000, 3), make(0x20000000, 1)},
        {make(0, 7), make(0, 9)},
        {make(0, 9), make(0, 9)},
        {make(kAllOnes, kAllOnes), make(0, 1)},
        {make(kAllOnes, kAllOnes), make(0, 0xFFFFFFFF)},
        {make(kAllOnes, kAllOnes), make(kAllOnes, kAllOnes - 1)},
        {make(0x7FFF800000000000, 0x0000800000000000), make(0x800000000000, 1)},
    };
    std::mt19937_64 random(5);
    for (int i = 0; i < 5000; ++i) {
        const int bits = 1 + int(random() % 127);
        const Wide divisor = (make(random(), random()) >> (128 - bits)) | 1;
        cases.push_back({make(random(), random()), divisor});
    }
    for (const DivisionCase& c : cases) {
        BigUnsigned remainder = big(c.dividend);
        const BigUnsigned quotient = divide(remainder, big(c.divisor));
        EXPECT_TRUE(wide(quotient.low128()) == c.dividend / c.divisor);
        EXPECT_TRUE(wide(remainder.low128()) == c.dividend % c.divisor);
        EXPECT_LE(quotient.bit_length(), 128);
    }
}

TEST(WideArithmetic, RoundedDivisionTiesToEven) {
    struct Case {
        std::uint64_t numerator, divisor, rounded;
    };
    const Case cases[] = {{5, 2, 2}, {7, 2, 4}, {7, 3, 2}, {8, 3, 3}, {0, 3, 0}, {kAllOnes - 1, 1, kAllOnes - 1}};
    for (const Case& c : cases) {
        BigUnsigned numerator(c.numerator);
        EXPECT_EQ(divide_rounded(numerator, BigUnsigned(c.divisor)), c.rounded) << c.numerator << " / " << c.divisor;
    }
}

TEST(WideArithmetic, ShiftsPowersAndSubtraction) {
    BigUnsigned value(1);
    value.multiply_pow5(27);
    EXPECT_TRUE(wide(value.low128()) == 7450580596923828125u);
    value.shift_left(45);
    EXPECT_TRUE(wide(value.low128()) == Wide{7450580596923828125u} << 45);
    value.shift_right(77);
    EXPECT_TRUE(wide(value.low128()) == (Wide{7450580596923828125u} << 45) >> 77);
    BigUnsigned difference = big(make(1, 0));
    difference.subtract(BigUnsigned(1));  // borrows through every limb
    EXPECT_TRUE(wide(difference.low128()) == kAllOnes);
    EXPECT_EQ(difference.bit_length(), 64);
    difference.subtract(difference);
    EXPECT_TRUE(difference.is_zero());
}

// value × 10^power, the product the table gives × 2^exponent and the unit
// of its error, all made integers by a common power of two and of five.
struct Bracket {
    BigUnsigned exact{0};
    BigUnsigned approximated{0};
    BigUnsigned unit{0};
};

Bracket bracket(std::uint64_t value, std::int64_t power, const ScaledProduct& scaled) {
    Bracket b{BigUnsigned(value), big(std::vector<std::uint64_t>(scaled.product.begin(), scaled.product.end())), BigUnsigned(1)};
    if (power >= 0) {
        b.exact.multiply_pow5(power);
    } else {
        b.approximated.multiply_pow5(-power);
        b.unit.multiply_pow5(-power);
    }
    const std::int64_t lowest = std::min({power, scaled.exponent});
    b.exact.shift_left(power - lowest);
    b.approximated.shift_left(scaled.exponent - lowest);
    b.unit.shift_left(scaled.exponent + scaled.error_bits - lowest);
    return b;
}

// The table's promise: the product is at most the exact value, short of it
// by less than its error unit, and equal to it only when marked exact.
TEST(WideArithmetic, TableOfPowersBracketsTheExactValue) {
    std::vector<std::int64_t> powers = {-4970, -4951, -27, -26, -1, 0, 1, 26, 27, 28, 54, 4932, 4950};
    for (std::int64_t power = -4970; power <= 4950; power += 97) powers.push_back(power);
    const std::uint64_t values[] = {1, 3, 9999999999999999999u, kAllOnes};
    for (const std::int64_t power : powers) {
        for (const std::uint64_t value : values) {
            const std::optional<ScaledProduct> scaled = scale_by_table(value, power);
            ASSERT_TRUE(scaled.has_value()) << power;
            Bracket b = bracket(value, power, *scaled);
            ASSERT_LE(compare(b.approximated, b.exact), 0) << value << "e" << power;
            if (scaled->exact) {
                EXPECT_EQ(compare(b.approximated, b.exact), 0) << value << "e" << power;
                continue;
            }
            b.exact.subtract(b.approximated);
            EXPECT_FALSE(b.exact.is_zero()) << value << "e" << power;
            EXPECT_LT(compare(b.exact, b.unit), 0) << value << "e" << power;
        }
    }
    EXPECT_FALSE(scale_by_table(1, 5100).has_value());
    EXPECT_FALSE(scale_by_table(1, -5100).has_value());
}

ScaledProduct scaled_bits(std::uint64_t low, int error_bits, bool exact) { return {{low, 0, 0, 0}, 0, error_bits, exact}; }

// Dropping the low 8 bits of a product: the round bit is bit 7, and an
// error below 2^error_bits can only raise the value.
TEST(WideArithmetic, RoundingWithinTheErrorBound) {
    struct Case {
        ScaledProduct scaled;
        std::optional<bool> up;
    };
    const std::vector<Case> cases = {
        {scaled_bits(0x180, 0, true), true},    // a tie, kept bit odd
        {scaled_bits(0x080, 0, true), false},   // a tie, kept bit even
        {scaled_bits(0x081, 0, true), true},    // above the tie
        {scaled_bits(0x07F, 0, true), false},   // exactly below the half
        {scaled_bits(0x080, 3, false), true},   // at least the half, and above it
        {scaled_bits(0x040, 3, false), false},  // the error cannot reach the half
        {scaled_bits(0x07F, 3, false), std::nullopt},
        {scaled_bits(0x078, 3, false), std::nullopt},  // ones from the error's top to the round bit
        {scaled_bits(0x070, 3, false), false},
        {scaled_bits(0x000, 7, false), std::nullopt},  // the error reaches the round bit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rounds_up_within_error(c.scaled, 8), c.up) << std::hex << c.scaled.product[0] << " error bits "
                                                             << c.scaled.error_bits;
    }
}

}  // namespace
}  // namespace nettoyer::json_internal::number
