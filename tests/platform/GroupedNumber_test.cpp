/*
 * Checks that grouped_number puts commas between groups of three digits counted from the right,
 * keeps the minus sign out of the grouping, and copes with INT64_MIN, whose magnitude does not fit
 * in an int64_t.
 */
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

}  // namespace
}  // namespace nettoyer
