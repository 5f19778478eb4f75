/*
 * Checks that decimal text becomes the correctly rounded long double, or nothing when it is
 * malformed or too large. A fixed table pins the syntax and the range limits, and random texts are
 * compared with strtold through reference_parse. For the hardest roundings the tests build their
 * own texts: a value and its unit are printed exactly, then halved, added and decremented as
 * decimal strings, so no floating-point rounding blurs the halfway point. The last test, present
 * only when its macro is defined, repeats conversions after the x87 state has been changed.
 */
#include "json/internal/DecimalToExtended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/ExtendedChecks.h"
#include "tests/support/X87State.h"

namespace nettoyer::json_internal {
namespace {

using test_support::describe;
using test_support::run_randomized;
using test_support::same_result;

// What decimal_to_extended must give for text: the correctly rounded value
// of the C library (under the "C" locale), or nothing when that overflows.
std::optional<long double> reference_parse(const std::string& text) {
    // The end pointer is not asked for, so callers must pass well-formed text: "12a" would give 12
    // here, not nothing. Results that underflow to zero or a subnormal are kept as they are.
    const long double value = std::strtold(text.c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;
    return value;
}

struct ParseCase {
    const char* text;
    // Empty both for text that is refused and for a value that overflows.
    std::optional<long double> expected;
};

// The exponent limit is one-sided: 0e4999 is zero but 0e5000 gives nothing although its value is
// zero, while an exponent far below -5000 still gives a zero with the text's sign.
TEST(DecimalToExtended, Table) {
    constexpr long double kMinSubnormal = std::numeric_limits<long double>::denorm_min();
    const std::vector<ParseCase> cases = {
        {"0", 0.0L},
        {"-0", -0.0L},
        {"+0", 0.0L},
        {"-0.000e-10", -0.0L},
        {"007", 7.0L},
        {"+5", 5.0L},
        {"-00.50", -0.5L},
        {"1.5e3", 1500.0L},
        {"1.5E+3", 1500.0L},
        {"1E-2", 0.01L},
        {"0.1", 0.1L},
        {"-2.5", -2.5L},
        {"1234.5678", 1234.5678L},
        {"1700000000000", 1700000000000.0L},
        // Plain integers of up to 18 digits take a path of their own.
        {"999999999999999999", 999999999999999999.0L},
        {"-999999999999999999", -999999999999999999.0L},
        {"9999999999999999999", 9999999999999999999.0L},
        {"000000000000000000001", 1.0L},
        {"+-1", std::nullopt},
        {"12a", std::nullopt},
        {"123456789012345678e5", 123456789012345678e5L},
        {"0.333333333333333333333333333333", 1.0L / 3.0L},
        // 2^64 - 1 is exact; half above it is a tie that goes to the even 2^64,
        // into the next binade.
        {"18446744073709551615", 18446744073709551615.0L},
        {"18446744073709551615.4999", 18446744073709551615.0L},
        {"18446744073709551615.5", 18446744073709551616.0L},
        {"1e4932", 1e4932L},
        {"1.18973149535723176502e4932", LDBL_MAX},
        {"-1.189731495357231765053e4932", -LDBL_MAX},  // just below the halfway point to 2^16384
        {"1.189731495357231765054e4932", std::nullopt},
        {"1e4933", std::nullopt},
        {"-1e4933", std::nullopt},
        {"1e4999", std::nullopt},
        {"1e5000", std::nullopt},
        {"0e5000", std::nullopt},
        {"0.0e99999999999999999999999999", std::nullopt},
        {"1e99999999999999999999999999", std::nullopt},
        {"0e4999", 0.0L},
        {"3.3621031431120935063e-4932", LDBL_MIN},
        {"1e-4940", 1e-4940L},
        {"3.6451995318824746025e-4951", kMinSubnormal},
        // Half the smallest subnormal is 1.82259976594123730126…e-4951.
        {"1.8225997659412373012e-4951", 0.0L},
        {"-1.8225997659412373013e-4951", -kMinSubnormal},
        {"1e-4951", 0.0L},
        {"1e-5000", 0.0L},
        {"-1e-99999999999999999999999999", -0.0L},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".5", std::nullopt},
        {"1.", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"0x10", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
        {"1e1.5", std::nullopt},
        {"NaN", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        const auto result = decimal_to_extended(c.text);
        EXPECT_TRUE(same_result(result, c.expected))
            << '"' << c.text << "\" gave " << describe(result) << ", expected " << describe(c.expected);
    }
}

// Neither the digit count nor the exponent alone decides the range. In the second text 25 ends
// 1002 places after the point, so e1001 leaves 2.5; the last is 1 followed by 5000 zeros, which
// overflows with no exponent at all.
TEST(DecimalToExtended, ManyDigits) {
    const std::string zeros(1000, '0');
    EXPECT_TRUE(same_result(decimal_to_extended("1" + zeros + "e-1000"), 1.0L));
    EXPECT_TRUE(same_result(decimal_to_extended("0." + zeros + "25e1001"), 2.5L));
    EXPECT_TRUE(same_result(decimal_to_extended(zeros + "42"), 42.0L));
    EXPECT_TRUE(same_result(decimal_to_extended("1" + zeros + zeros + zeros + zeros + zeros), std::nullopt));
}

TEST(DecimalToExtended, RandomShortTextsMatchTheCLibrary) {
    const auto failures = run_randomized(1'000'000, [](std::mt19937_64& random) {
        const int count = 1 + int(random() % 19);
        std::string digits;
        for (int i = 0; i < count; ++i) digits += char('0' + random() % 10);
        const std::size_t point = random() % (digits.size() + 1);
        std::string text = random() % 2 ? "-" : (random() % 8 == 0 ? "+" : "");
        // A point at either end is left out, since texts like ".5" and "1." are refused while
        // strtold takes them.
        text += point == 0 || point == digits.size() ? digits : digits.substr(0, point) + "." + digits.substr(point);
        text += random() % 2 ? "e" : "E";
        // Exponents run from -4990 to 4969, short of 5000, where even a zero is refused and
        // strtold would disagree.
        text += std::to_string(int(random() % 9960) - 4990);
        const auto result = decimal_to_extended(text);
        const auto expected = reference_parse(text);
        return same_result(result, expected) ? std::string() : text + " gave " + describe(result) + ", expected " + describe(expected);
    });
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST(DecimalToExtended, RandomLongTextsMatchTheCLibrary) {
    const auto failures = run_randomized(4'000, [](std::mt19937_64& random) {
        const int count = 20 + int(random() % 2000);
        std::string text = random() % 3 == 0 ? "0.000" : "";
        for (int i = 0; i < count; ++i) text += char('0' + random() % 10);
        // Subtracting count offsets the length of the digits: without the "0.000" prefix the value
        // stays below 10^4929, under the largest finite one, however many digits there are. With
        // the prefix it is smaller by a further count + 3 decimal places, so many of those texts
        // underflow.
        text += "e" + std::to_string(int(random() % 9900) - 4970 - count);
        const auto result = decimal_to_extended(text);
        const auto expected = reference_parse(text);
        return same_result(result, expected) ? std::string() : text.substr(0, 60) + "… gave " + describe(result);
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Exact decimal arithmetic on nonnegative fixed-notation texts with the same
// number of fraction digits, for building halfway points.
constexpr int kFractionDigits = 16500;  // enough for every extended value and half its unit

std::string exact_fixed(long double value) {
    // The largest value has 4933 digits before the point, so 5000 leaves room for the point and
    // the terminator.
    std::vector<char> text(5000 + kFractionDigits);
    std::snprintf(text.data(), text.size(), "%.*Lf", kFractionDigits, value);
    return text.data();
}

// Equal fraction lengths let padding on the left line up both the digits and the points. The extra
// column takes the final carry: 9.5 + 0.5 becomes 09.5 + 00.5 = 10.0.
std::string add(std::string a, std::string b) {
    const std::size_t width = std::max(a.size(), b.size()) + 1;
    a.insert(0, width - a.size(), '0');
    b.insert(0, width - b.size(), '0');
    int carry = 0;
    for (std::size_t i = width; i-- > 0;) {
        if (a[i] == '.') continue;
        const int sum = (a[i] - '0') + (b[i] - '0') + carry;
        a[i] = char('0' + sum % 10);
        carry = sum / 10;
    }
    return a;
}

// Long division by two from the left, the remainder passing over the point: 1.50 gives 0.75. The
// length stays fixed, so a remainder at the end would mean a lost digit, and the check fails.
std::string halve(std::string a) {
    int rest = 0;
    for (char& c : a) {
        if (c == '.') continue;
        const int value = rest * 10 + (c - '0');
        c = char('0' + value / 2);
        rest = value % 2;
    }
    EXPECT_EQ(rest, 0);
    return a;
}

// Lowers the last digit by one unit, borrowing.
std::string decrement(std::string a) {
    // Trailing zeros turn into nines until a nonzero digit can lend: 1.200 becomes 1.199. The text
    // must hold a nonzero digit, or the index would run off the front.
    std::size_t i = a.size();
    while (a[--i] == '0' || a[i] == '.') {
        if (a[i] == '0') a[i] = '9';
    }
    --a[i];
    return a;
}

std::string halfway_above(long double value) {
    // Zero and the subnormals share the unit of the lowest normal binade, 2^-16445, hence the
    // clamp to -16382. For 1.0 the unit is 2^-63 and the halfway point 1 + 2^-64.
    const int binade = std::max(std::ilogb(value), LDBL_MIN_EXP - 1);
    const long double unit = std::ldexp(1.0L, binade - (LDBL_MANT_DIG - 1));
    return add(exact_fixed(value), halve(exact_fixed(unit)));
}

bool even_significand(long double value) {
    std::uint64_t significand;
    // In the x87 layout the first eight bytes are the whole significand, so its lowest bit decides
    // a tie.
    std::memcpy(&significand, &value, 8);
    return significand % 2 == 0;
}

TEST(DecimalToExtended, HalfwayPointsRoundToEvenAndTheirNeighboursAway) {
    std::vector<long double> lows = {
        0.0L,
        std::numeric_limits<long double>::denorm_min(),
        std::nextafter(LDBL_MIN, 0.0L),
        LDBL_MIN,
        1e-4000L,
        0.1L,
        1.0L,
        18446744073709551615.0L,  // all ones: the tie goes up, into the next binade
        1e300L,
        1e4000L,
        LDBL_MAX,  // the tie goes up to 2^16384, which overflows
    };
    std::mt19937_64 random(7);
    for (int i = 0; i < 16; ++i) {
        // The set top bit makes a full 64-bit significand, which converts exactly. With the
        // scaling below, values lie between 2^-16000 and 2^16000, all normal and finite.
        const long double significand = static_cast<long double>(random() | std::uint64_t{1} << 63);
        lows.push_back(std::ldexp(significand, int(random() % 32000) - 16063));
    }
    for (const long double low : lows) {
        const long double next = std::nextafter(low, HUGE_VALL);
        const std::optional<long double> high = std::isinf(next) ? std::nullopt : std::optional(next);
        const std::string halfway = halfway_above(low);
        const std::string far_digits(400, '0');  // far past the halfway point's last digit
        const std::string above = halfway + far_digits + "1";
        // Lowering the last digit and appending 9 stays under the halfway point by one unit of the
        // next place, as 0.50 would become 0.499.
        const std::string below = decrement(halfway) + "9";
        EXPECT_TRUE(same_result(decimal_to_extended(halfway), even_significand(low) ? std::optional(low) : high))
            << "halfway above " << describe(low);
        EXPECT_TRUE(same_result(decimal_to_extended(above), high)) << "just above the halfway above " << describe(low);
        EXPECT_TRUE(same_result(decimal_to_extended(below), low)) << "just below the halfway above " << describe(low);
        // Also confirms the constructed text itself, since the C library has to round it the same
        // way.
        EXPECT_TRUE(same_result(decimal_to_extended(halfway), reference_parse(halfway)));
    }
}

// The x87 state a host process leaves behind must not change any result.
#ifdef NETTOYER_TEST_X87_CONTROL
using test_support::UnusualFloatingPointState;

TEST_P(UnusualFloatingPointState, ParsedValuesStayTheSame) {
    const std::vector<std::string> texts = test_support::x87_probe_texts();
    std::vector<std::optional<long double>> values;
    // The expected values must be taken before enter changes the state, or both sides could be
    // wrong alike.
    for (const std::string& text : texts) values.push_back(decimal_to_extended(text));
    enter(GetParam());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(same_result(decimal_to_extended(texts[i]), values[i])) << texts[i];
    }
}

INSTANTIATE_TEST_SUITE_P(X87, UnusualFloatingPointState, ::testing::Values(0, 1, 2, 3));
#endif

}  // namespace
}  // namespace nettoyer::json_internal
