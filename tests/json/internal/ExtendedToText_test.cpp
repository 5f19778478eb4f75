/*
 * Checks the text written for long doubles against a fixed table and against a second
 * implementation built on snprintf. The table is applied to both, so the reference is itself
 * tested before a million random values rely on it. Further tests cover appending, the predicate
 * for integers that are written exactly as read, and, where the platform allows it, unusual x87
 * control states.
 */
#include "json/internal/ExtendedToText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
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

// The library's number text built independently from the C library's exact
// 18-digit rounding (ties to even): 15-digit rounding on the string, then the
// fixed or scientific layout.
std::string reference_text(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Zeros and subnormals leave here before the sign is looked at, so -0.0 gives "0" and not
    // "-0".
    if (std::fabs(value) < LDBL_MIN) return "0";
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.17Le", std::fabs(value));
    // Takes the digit before the point, skips the point and adds the 17 digits after it, 18 in
    // all.
    std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 17);
    // Here e counts the digits before the decimal point, so the value reads as 0.DIGITS times
    // 10^e: 12 prints as 1.2e+01 and gives e = 2.
    int e = std::atoi(std::strchr(exact, 'e') + 1) + 1;
    std::string kept = digits.substr(0, 15);
    // Only the sixteenth digit decides, and a 5 always rounds up, because the ties to even were
    // already settled at the eighteenth digit.
    if (digits[15] >= '5') {
        int i = 14;
        for (; i >= 0 && kept[std::size_t(i)] == '9'; --i) kept[std::size_t(i)] = '0';
        // The carry ran through fifteen nines: 9999999999999999 has e = 16, becomes "1" with
        // fourteen zeros and e = 17, and ends as "1E16".
        if (i < 0) {
            kept = "1" + kept.substr(0, 14);
            ++e;
        } else {
            ++kept[std::size_t(i)];
        }
    }
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
    const int n = int(kept.size());
    std::string text = value < 0 ? "-" : "";
    // Up to three zeros may follow the point: 0.0001 has e = -3 and stays fixed, while 0.00001 has
    // e = -4 and becomes "1E-5".
    if (e >= -3 && e <= 0) return text + "0." + std::string(std::size_t(-e), '0') + kept;
    if (e >= 1 && e <= 15) {
        // Zeros stripped above are put back for whole numbers: 100 is kept as "1" with e = 3, so
        // two zeros are added.
        if (n <= e) return text + kept + std::string(std::size_t(e - n), '0');
        return text + kept.substr(0, std::size_t(e)) + "." + kept.substr(std::size_t(e));
    }
    text += kept[0];
    if (n > 1) text += "." + kept.substr(1);
    // The exponent drops by one because one digit now stands before the point: 1e15 has e = 16 and
    // gives "1E15".
    return text + "E" + std::to_string(e - 1);
}

struct TextCase {
    long double value;
    const char* text;
};

TEST(ExtendedToText, Table) {
    const std::vector<TextCase> cases = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {-2.5L, "-2.5"},
        {12.0L, "12"},
        {0.1L, "0.1"},
        {1234567.891L, "1234567.891"},
        {1700000000000.0L, "1700000000000"},
        {1e14L, "100000000000000"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {9999999999999999.0L, "1E16"},
        {18446744073709551616.0L, "1.84467440737096E19"},
        {1.0L / 3.0L, "0.333333333333333"},
        {2.0L / 3.0L, "0.666666666666667"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {-0.00001L, "-1E-5"},
        {0.000012345L, "1.2345E-5"},
        {1e100L, "1E100"},
        {0.0001234L, "0.0001234"},
        {100.0L, "100"},
        {999999999999999.0L, "999999999999999"},
        {999999999999999.5L, "1E15"},  // the carry moves it to the next decade
        {1000000000000001.0L, "1E15"},
        {1.5e300L, "1.5E300"},
        {-1e-300L, "-1E-300"},
        // The sixteenth digit is read after rounding to 18 digits: …499|7 is
        // …500 first and then rounds up.
        {0.1234567890123454997L, "0.123456789012346"},
        // Ties at the eighteenth digit go to even, which decides the sixteenth.
        {1234567890123454995.0L, "1.23456789012346E18"},
        {1234567890123454985.0L, "1.23456789012345E18"},
        {LDBL_MAX, "1.18973149535723E4932"},
        {-LDBL_MAX, "-1.18973149535723E4932"},
        {LDBL_MIN, "3.36210314311209E-4932"},
        {std::nextafter(LDBL_MIN, 0.0L), "0"},
        {-std::numeric_limits<long double>::denorm_min(), "0"},
        {HUGE_VALL, "INF"},
        {-HUGE_VALL, "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(extended_to_text(c.value), c.text) << describe(c.value);
        EXPECT_EQ(reference_text(c.value), c.text) << "reference for " << describe(c.value);
    }
}

TEST(ExtendedToText, AppendsToWhatIsThere) {
    std::string out = "[";
    append_extended_text(out, -2.5L);
    append_extended_text(out, 1e100L);
    EXPECT_EQ(out, "[-2.51E100");
}

TEST(ExtendedToText, RandomValuesMatchTheCLibrary) {
    const auto failures = run_randomized(1'000'000, [](std::mt19937_64& random) {
        // The shift binds tighter than the or, so this sets the top bit and yields a full 64-bit
        // significand, which a long double with a 64-bit mantissa holds exactly.
        const std::uint64_t significand = random() | std::uint64_t{1} << 63;
        // The result lies between 2^exponent and 2^(exponent + 1). The range is -16390 to 16389,
        // so from 16384 on ldexp overflows to infinity and the expected text is "INF" or "-INF".
        const int exponent = int(random() % 32780) - 16390;  // a few binades of subnormals too
        long double value = std::ldexp(static_cast<long double>(significand), exponent - 63);
        if (random() % 2) value = -value;
        const std::string text = extended_to_text(value);
        const std::string expected = reference_text(value);
        // An empty string stands for a match; other strings describe the mismatch.
        return text == expected ? std::string() : describe(value) + " gave " + text + ", expected " + expected;
    });
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// A number said to be written as read must be, and the forms around the
// rule's edges are not.
TEST(ExtendedToText, SaysWhichNumbersAreWrittenAsTheyAreRead) {
    const struct {
        const char* text;
        bool as_read;
    } cases[] = {
        {"0", true},           {"7", true},          {"-7", true},    {"999999999999999", true},
        {"-100000000000000", true}, {"-0", false},   {"1000000000000000", false}, {"01", false},
        {"+1", false},         {"1.0", false},       {"1e2", false},  {"", false},
        {"-", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written_as_read(c.text), c.as_read) << c.text;
        // Only texts the predicate accepts have to survive the round trip. "1000000000000000" is
        // refused because its sixteen digits would come out as "1E15", and "-0" because it would
        // lose its sign.
        if (c.as_read) {
            EXPECT_EQ(extended_to_text(std::strtold(c.text, nullptr)), c.text);
        }
    }
    std::mt19937_64 random(5);
    for (int i = 0; i < 10000; ++i) {
        // The cast to a signed type comes before the subtraction, which would otherwise wrap.
        // Results run from -500000000000000 to 499999999999999, at most fifteen digits, so the
        // predicate must accept each one.
        const std::string text = std::to_string(static_cast<std::int64_t>(random() % 1'000'000'000'000'000) - 500'000'000'000'000);
        ASSERT_TRUE(written_as_read(text)) << text;
        EXPECT_EQ(extended_to_text(std::strtold(text.c_str(), nullptr)), text);
    }
}

// The x87 state a host process leaves behind must not change any result.
#ifdef NETTOYER_TEST_X87_CONTROL
using test_support::UnusualFloatingPointState;

TEST_P(UnusualFloatingPointState, WrittenTextsStayTheSame) {
    std::vector<long double> values;
    std::vector<std::string> written;
    for (const std::string& text : test_support::x87_probe_texts()) {
        values.push_back(std::strtold(text.c_str(), nullptr));
        written.push_back(extended_to_text(values.back()));
    }
    // Values and expected texts are produced before the state changes, so the loop below compares
    // writing under the altered state with writing under the normal one.
    enter(GetParam());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(extended_to_text(values[i]), written[i]) << describe(values[i]);
}

INSTANTIATE_TEST_SUITE_P(X87, UnusualFloatingPointState, ::testing::Values(0, 1, 2, 3));
#endif

}  // namespace
}  // namespace nettoyer::json_internal
