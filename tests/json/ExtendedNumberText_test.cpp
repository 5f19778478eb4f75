/*
 * Checks the conversion of decimal text to 80-bit extended values and back to text with at most 15
 * significant digits. Each direction has a table of fixed cases and a randomized comparison with a
 * reference built on the C library's strtold or snprintf. Parsing is also tested at exact halfway
 * points, which are built as decimal strings so that no floating-point rounding enters the sum.
 * The last part computes results in the normal floating-point state, changes the rounding mode or
 * x87 precision, and expects identical bits and text.
 */
#include "json/ExtendedNumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#include <fpu_control.h>
// Set where glibc offers the x87 control word macros; the floating-point state tests at the end
// are built only then.
#define NETTOYER_TEST_X87_CONTROL 1
#endif

namespace nettoyer {
namespace {

// Bitwise equality, so that -0 and 0 differ.
bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Gives 21 significant digits, enough to tell any two values with a 64-bit significand apart, and
// the exact hexadecimal form.
std::string describe(std::optional<long double> value) {
    if (!value) return "nothing";
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg (%La)", *value, *value);
    return text;
}

// What decimal_to_extended must give for text: the correctly rounded value
// of the C library (under the "C" locale), or nothing when that overflows.
std::optional<long double> reference_parse(const std::string& text) {
    // Suited to well-formed texts with moderate exponents only. strtold also takes forms such as
    // hexadecimal, and gives 0 for "0e5000", where the table expects nothing. Underflow is not an
    // overflow: it stays a signed zero or a subnormal.
    const long double value = std::strtold(text.c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;
    return value;
}

bool same_result(std::optional<long double> a, std::optional<long double> b) {
    // Two empty results match; the has_value comparison comes first so that neither side is
    // dereferenced when empty.
    return a.has_value() == b.has_value() && (!a || same_bits(*a, *b));
}

// The library's number text built independently from the C library's exact
// 18-digit rounding (ties to even): 15-digit rounding on the string, then the
// fixed or scientific layout.
std::string reference_text(long double value) {
    // NaN is handled before any sign is looked at, so a negative NaN also reads "NAN".
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Zeros and subnormals of either sign all become "0", without a minus.
    if (std::fabs(value) < LDBL_MIN) return "0";
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.17Le", std::fabs(value));
    // Joins the digit before the point with the 17 after it, giving 18 digits without a point.
    std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 17);
    // The added 1 makes e the number of digits before the decimal point: 12 prints as 1.2…e+01 and
    // gives e = 2.
    int e = std::atoi(std::strchr(exact, 'e') + 1) + 1;
    std::string kept = digits.substr(0, 15);
    // Looks at the sixteenth digit alone and rounds a 5 up, whatever follows it.
    if (digits[15] >= '5') {
        int i = 14;
        for (; i >= 0 && kept[std::size_t(i)] == '9'; --i) kept[std::size_t(i)] = '0';
        // All fifteen digits were 9. For 999999999999999.5 the digits become 1 and fourteen zeros,
        // and e goes from 15 to 16, which selects the scientific layout: 1E15.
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
    // e = -4 and becomes 1E-5.
    if (e >= -3 && e <= 0) return text + "0." + std::string(std::size_t(-e), '0') + kept;
    if (e >= 1 && e <= 15) {
        // Puts back the zeros trimmed above: 100 has kept = "1" and e = 3, so two zeros are
        // appended.
        if (n <= e) return text + kept + std::string(std::size_t(e - n), '0');
        return text + kept.substr(0, std::size_t(e)) + "." + kept.substr(std::size_t(e));
    }
    text += kept[0];
    if (n > 1) text += "." + kept.substr(1);
    // Subtracting 1 turns the count of integer digits back into the exponent for one digit before
    // the point.
    return text + "E" + std::to_string(e - 1);
}

// Runs check count times, spread over all cores with a fixed seed for each
// core's share, and gives the first few failure descriptions (check gives
// an empty one on success).
std::vector<std::string> run_randomized(long count, std::function<std::string(std::mt19937_64&)> check) {
    // hardware_concurrency may return 0 when the count is unknown; one worker is then used.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> failures;
    std::mutex guard;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // The seed is fixed per worker, so the values tested depend on the number of cores but
            // not on thread timing.
            std::mt19937_64 generator(0x5EED0000 + t);
            // Stepping by the thread count splits the work without overlap: for 10 checks on 4
            // threads the shares are 3, 3, 2 and 2.
            for (long i = t; i < count; i += threads) {
                // This call runs without the lock and on several threads at once, so check must
                // not change shared state. Each worker passes its own generator.
                std::string failure = check(generator);
                if (failure.empty()) continue;
                const std::lock_guard lock(guard);
                if (failures.size() < 10) failures.push_back(std::move(failure));
            }
        });
    }
    // The workers write to local variables by reference, so they must all have ended before the
    // list is returned.
    for (auto& worker : workers) worker.join();
    return failures;
}

// ---------------------------------------------------------------------------
// Decimal text to extended.

struct ParseCase {
    const char* text;
    std::optional<long double> expected;
};

// Beyond rounding, the table fixes the limits of the accepted text. An exponent of 5000 gives
// nothing even for a zero value, whereas a hugely negative exponent gives a zero that keeps its
// sign. A point needs digits on both sides, and spaces around the number are refused.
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

TEST(DecimalToExtended, ManyDigits) {
    const std::string zeros(1000, '0');
    EXPECT_TRUE(same_result(decimal_to_extended("1" + zeros + "e-1000"), 1.0L));
    // A thousand zeros after the point and the exponent 1001 nearly cancel: 0.25 times 10 to the
    // power 1 is 2.5.
    EXPECT_TRUE(same_result(decimal_to_extended("0." + zeros + "25e1001"), 2.5L));
    EXPECT_TRUE(same_result(decimal_to_extended(zeros + "42"), 42.0L));
    // Overflow must also be noticed when it comes from 5000 zeros rather than from an exponent.
    EXPECT_TRUE(same_result(decimal_to_extended("1" + zeros + zeros + zeros + zeros + zeros), std::nullopt));
}

TEST(DecimalToExtended, RandomShortTextsMatchTheCLibrary) {
    const auto failures = run_randomized(1'000'000, [](std::mt19937_64& random) {
        const int count = 1 + int(random() % 19);
        std::string digits;
        for (int i = 0; i < count; ++i) digits += char('0' + random() % 10);
        const std::size_t point = random() % (digits.size() + 1);
        std::string text = random() % 2 ? "-" : (random() % 8 == 0 ? "+" : "");
        // A point position at either end is written without a point, because texts like ".5" and
        // "1." are refused.
        text += point == 0 || point == digits.size() ? digits : digits.substr(0, point) + "." + digits.substr(point);
        text += random() % 2 ? "e" : "E";
        // Exponents run from -4990 to 4969, staying below the 5000 at which the parser and strtold
        // differ for zero.
        text += std::to_string(int(random() % 9960) - 4990);
        const auto result = decimal_to_extended(text);
        const auto expected = reference_parse(text);
        return same_result(result, expected) ? std::string() : text + " gave " + describe(result) + ", expected " + describe(expected);
    });
    // front() is evaluated only if the expectation fails, so an empty list is not accessed.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST(DecimalToExtended, RandomLongTextsMatchTheCLibrary) {
    const auto failures = run_randomized(4'000, [](std::mt19937_64& random) {
        const int count = 20 + int(random() % 2000);
        std::string text = random() % 3 == 0 ? "0.000" : "";
        for (int i = 0; i < count; ++i) text += char('0' + random() % 10);
        // Subtracting count offsets the length of the digit string, so that long texts still
        // spread over the whole range instead of mostly overflowing.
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

// The buffer holds the longest case: LDBL_MAX has 4933 integer digits, and the point, 16500
// fraction digits and the NUL bring it to 21435 of 21500 characters.
std::string exact_fixed(long double value) {
    std::vector<char> text(5000 + kFractionDigits);
    std::snprintf(text.data(), text.size(), "%.*Lf", kFractionDigits, value);
    return text.data();
}

// Since both texts have the same number of fraction digits, padding on the left lines up their
// points and digits. The extra leading column takes a final carry; the zero it usually leaves is
// harmless, as the parser accepts leading zeros.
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

// Long division by two from the left, carrying the remainder into the next digit: "1.50" goes
// through 1, 15 and 10 and gives "0.75".
std::string halve(std::string a) {
    int rest = 0;
    for (char& c : a) {
        if (c == '.') continue;
        const int value = rest * 10 + (c - '0');
        c = char('0' + value / 2);
        rest = value % 2;
    }
    // A remainder would mean that the half needs one more fraction digit and the result is not
    // exact.
    EXPECT_EQ(rest, 0);
    return a;
}

// Lowers the last digit by one unit, borrowing.
std::string decrement(std::string a) {
    // Zeros passed on the way become 9 and the point is skipped: "1.00" becomes "0.99". The text
    // must contain a nonzero digit, or the search would run past its start.
    std::size_t i = a.size();
    while (a[--i] == '0' || a[i] == '.') {
        if (a[i] == '0') a[i] = '9';
    }
    --a[i];
    return a;
}

// Takes a finite, nonnegative value and adds half the distance to the next one. For 1.0 the unit
// is 2^-63, giving 1 + 2^-64.
std::string halfway_above(long double value) {
    // Subnormals share the spacing of the lowest normal binade, so the exponent is held there.
    // This also covers zero, for which ilogb returns a huge negative number.
    const int binade = std::max(std::ilogb(value), LDBL_MIN_EXP - 1);
    const long double unit = std::ldexp(1.0L, binade - (LDBL_MANT_DIG - 1));
    return add(exact_fixed(value), halve(exact_fixed(unit)));
}

bool even_significand(long double value) {
    std::uint64_t significand;
    // On x86 the first eight bytes of an extended value are its 64-bit significand, with the
    // lowest bit in the first byte.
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
        // Setting the top bit gives a full 64-bit significand. After scaling, the values lie in
        // binades -16000 to 15999, so they are normal and their upper neighbours finite.
        const long double significand = static_cast<long double>(random() | std::uint64_t{1} << 63);
        lows.push_back(std::ldexp(significand, int(random() % 32000) - 16063));
    }
    for (const long double low : lows) {
        // Above LDBL_MAX the neighbour is infinity, which the parser reports as nothing.
        const long double next = std::nextafter(low, HUGE_VALL);
        const std::optional<long double> high = std::isinf(next) ? std::nullopt : std::optional(next);
        const std::string halfway = halfway_above(low);
        const std::string far_digits(400, '0');  // far past the halfway point's last digit
        // The final 1 sits 400 places further on, so a parser that dropped late digits would take
        // this text for an exact tie.
        const std::string above = halfway + far_digits + "1";
        // Lowering the last digit and appending 9 lands a tenth of a unit under the tie: with two
        // places, 0.50 becomes 0.499.
        const std::string below = decrement(halfway) + "9";
        EXPECT_TRUE(same_result(decimal_to_extended(halfway), even_significand(low) ? std::optional(low) : high))
            << "halfway above " << describe(low);
        EXPECT_TRUE(same_result(decimal_to_extended(above), high)) << "just above the halfway above " << describe(low);
        EXPECT_TRUE(same_result(decimal_to_extended(below), low)) << "just below the halfway above " << describe(low);
        // Compares the same text with the C library, which guards against a mistake in the decimal
        // helpers.
        EXPECT_TRUE(same_result(decimal_to_extended(halfway), reference_parse(halfway)));
    }
}

// ---------------------------------------------------------------------------
// Extended to text.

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
        // Running the reference over the same table shows that it can be relied on for the random
        // comparison below.
        EXPECT_EQ(reference_text(c.value), c.text) << "reference for " << describe(c.value);
    }
}

TEST(ExtendedToText, AppendsToWhatIsThere) {
    std::string out = "[";
    append_extended_text(out, -2.5L);
    append_extended_text(out, 1e100L);
    // The second number follows the first directly: appending neither clears the string nor adds a
    // separator.
    EXPECT_EQ(out, "[-2.51E100");
}

TEST(ExtendedToText, RandomValuesMatchTheCLibrary) {
    const auto failures = run_randomized(1'000'000, [](std::mt19937_64& random) {
        const std::uint64_t significand = random() | std::uint64_t{1} << 63;
        const int exponent = int(random() % 32780) - 16390;  // a few binades of subnormals too
        // With the significand's top bit set, the value lies in the binade named by exponent, from
        // -16390 to 16389. The lowest of these are subnormal and must read "0"; from 16384 on,
        // ldexp overflows and the text must be INF.
        long double value = std::ldexp(static_cast<long double>(significand), exponent - 63);
        if (random() % 2) value = -value;
        const std::string text = extended_to_text(value);
        const std::string expected = reference_text(value);
        return text == expected ? std::string() : describe(value) + " gave " + text + ", expected " + expected;
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// ---------------------------------------------------------------------------
// The x87 state a host process leaves behind must not change any result.

#ifdef NETTOYER_TEST_X87_CONTROL
class UnusualFloatingPointState : public ::testing::TestWithParam<int> {
protected:
    // Both settings are saved because the control word holds the x87 precision and rounding, while
    // fesetround also changes the separate SSE rounding mode.
    void SetUp() override {
        _FPU_GETCW(saved_control_);
        saved_rounding_ = std::fegetround();
    }
    void TearDown() override {
        // Restoring here keeps the altered state from leaking into later tests on this thread,
        // even after a failed expectation.
        _FPU_SETCW(saved_control_);
        std::fesetround(saved_rounding_);
    }

    // 0 to 2: rounding upward, downward, toward zero; 3: 53-bit precision.
    void enter(int state) {
        if (state == 3) {
            // The precision field must be cleared first: the extended setting has both of its bits
            // set, so adding the double setting alone would change nothing.
            fpu_control_t reduced = fpu_control_t((saved_control_ & ~_FPU_EXTENDED) | _FPU_DOUBLE);
            _FPU_SETCW(reduced);
        } else {
            std::fesetround(state == 0 ? FE_UPWARD : state == 1 ? FE_DOWNWARD : FE_TOWARDZERO);
        }
    }

    fpu_control_t saved_control_{};
    int saved_rounding_ = FE_TONEAREST;
};

TEST_P(UnusualFloatingPointState, ResultsStayTheSame) {
    std::vector<std::string> texts = {"0.1",     "-1234.5678",           "3.141592653589793238", "1e-20",
                                      "2.5e-27", "123456789012345678e5", "0.30000000000000004",  "7e300"};
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        // Up to 19 digits with exponents from -50 to 39 need the full significand, yet stay far
        // from overflow, so every text parses.
        texts.push_back(std::to_string(random() % 10'000'000'000'000'000'000u) + "e" + std::to_string(int(random() % 90) - 50));
    }
    std::vector<std::optional<long double>> values;
    std::vector<std::string> written;
    for (const std::string& text : texts) {
        values.push_back(decimal_to_extended(text));
        // Dereferences without a check, so a text added to the list above must be one that the
        // parser accepts.
        written.push_back(extended_to_text(*values.back()));
    }
    // The expected results are complete by now; computing them after this call would compare the
    // altered state with itself.
    enter(GetParam());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto value = decimal_to_extended(texts[i]);
        // A missing value becomes an empty text, so a parse that fails in the altered state is
        // reported below rather than dereferenced.
        const std::string text = value ? extended_to_text(*value) : "";
        EXPECT_TRUE(same_result(value, values[i])) << texts[i];
        EXPECT_EQ(text, written[i]) << texts[i];
    }
}

// The numbers are the states understood by enter; a new state has to be added in both places.
INSTANTIATE_TEST_SUITE_P(X87, UnusualFloatingPointState, ::testing::Values(0, 1, 2, 3));
#endif

}  // namespace
}  // namespace nettoyer
