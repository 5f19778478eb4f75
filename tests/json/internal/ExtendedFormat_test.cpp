/*
 * Checks that composing an 80-bit long double from sign, significand and exponent and decomposing
 * it again return the same parts, at the edges of the range. A second test looks at the raw
 * exponent field, which marks infinities and NaNs.
 */
#include "json/internal/ExtendedFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace nettoyer::json_internal::number {
namespace {

// Compares the ten bytes that hold the value, since the rest of a long double is padding. Unlike
// ==, this tells -0.0 from 0.0.
bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

struct FormatCase {
    bool negative;
    Binary value;
    std::optional<long double> expected;
};

// The binades' edges: where the integer bit, the biased field and the
// subnormal convention meet, and where the range ends.
TEST(ExtendedFormat, ComposeAndDecomposeAreInverse) {
    constexpr long double kMinSubnormal = std::numeric_limits<long double>::denorm_min();
    // A value is significand times 2 to the exponent: the integer bit, 2^63, with exponent -63
    // gives 1. Zero, the subnormals and LDBL_MIN share kMinExponent, and only the integer bit
    // separates the last two. One exponent past the maximum has no finite value, so compose must
    // return nothing.
    const std::vector<FormatCase> cases = {
        {false, {kIntegerBit, -63}, 1.0L},
        {true, {kIntegerBit | 1, -63}, -(1.0L + 0x1p-63L)},
        {false, {0, kMinExponent}, 0.0L},
        {true, {0, kMinExponent}, -0.0L},
        {false, {1, kMinExponent}, kMinSubnormal},
        {false, {kIntegerBit - 1, kMinExponent}, std::nextafter(LDBL_MIN, 0.0L)},
        {false, {kIntegerBit, kMinExponent}, LDBL_MIN},
        {false, {~std::uint64_t{0}, kMaxExponent}, LDBL_MAX},
        {true, {~std::uint64_t{0}, kMaxExponent}, -LDBL_MAX},
        {false, {kIntegerBit, kMaxExponent + 1}, std::nullopt},
    };
    for (const FormatCase& c : cases) {
        const std::optional<long double> composed = compose(c.negative, c.value);
        ASSERT_EQ(composed.has_value(), c.expected.has_value()) << c.value.significand << " " << c.value.exponent;
        if (!composed) continue;
        EXPECT_TRUE(same_bits(*composed, *c.expected)) << c.value.significand << " " << c.value.exponent;
        const Extended parts = decompose(*composed);
        EXPECT_EQ(parts.negative, c.negative);
        EXPECT_EQ(parts.value.significand, c.value.significand);
        EXPECT_EQ(parts.value.exponent, c.value.exponent);
    }
}

TEST(ExtendedFormat, SpecialValuesShowTheTopField) {
    const Extended infinity = decompose(-HUGE_VALL);
    EXPECT_TRUE(infinity.negative);
    EXPECT_EQ(infinity.field, kSpecialField);
    EXPECT_EQ(infinity.value.significand, kIntegerBit);
    const Extended nan = decompose(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_EQ(nan.field, kSpecialField);
    EXPECT_GT(nan.value.significand, kIntegerBit);
    // The field separates LDBL_MIN from zero, though both decompose to the exponent kMinExponent.
    EXPECT_EQ(decompose(LDBL_MIN).field, 1u);
    EXPECT_EQ(decompose(0.0L).field, 0u);
}

}  // namespace
}  // namespace nettoyer::json_internal::number
