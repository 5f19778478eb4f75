#include "platform/GroupedNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>

namespace nettoyer {
namespace {

TEST(GroupedNumber, GroupsDigitsInThreesWhateverTheLocale) {
    std::setlocale(LC_ALL, "");  // a locale with another separator must not show
    const struct {
        std::int64_t number;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {5242880, "5,242,880"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(grouped_number(c.number), c.text);
    }
}

// A locale's grouping, as C's lconv writes it: each size from the right,
// the last repeating, CHAR_MAX stopping.
TEST(GroupedNumber, GroupsAsALocaleSays) {
    const struct {
        const char* what;
        DigitGrouping grouping;
        std::int64_t number;
        const char* text;
    } cases[] = {
        {"full stops", {".", "\3\3"}, 1234567, "1.234.567"},
        {"a separator of several bytes", {"\xE2\x80\xAF", "\3"}, -1234567, "-1\xE2\x80\xAF" "234\xE2\x80\xAF" "567"},
        {"three, then twos", {",", "\3\2"}, 123456789, "12,34,56,789"},
        {"one group, then none", {",", "\3\x7f"}, 123456789, "123456,789"},
        {"no separator", {"", "\3"}, 123456, "123456"},
        {"no sizes", {",", ""}, 123456, "123456"},
        {"no group at all", {",", "\x7f"}, 123456, "123456"},
        {"fewer digits than a group", {".", "\3"}, -999, "-999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(grouped_number(c.number, c.grouping), c.text);
    }
}

}  // namespace
}  // namespace nettoyer
