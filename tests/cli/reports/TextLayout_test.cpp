#include "cli/reports/TextLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace nettoyer::cli {
namespace {

// Every field keeps its width, a year before 1000 or before year 1
// included, so the times of a listing line up.
TEST(TextLayout, UtcTimeHasFixedWidthFields) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01 00:00 UTC"},
        {-1, "1969-12-31 23:59 UTC"},
        {1000000000, "2001-09-09 01:46 UTC"},
        {-62135596800, "0001-01-01 00:00 UTC"},
        {-62198755200, "-001-01-01 00:00 UTC"},
        {253402300800, "10000-01-01 00:00 UTC"},
    };
    for (const auto& c : cases) EXPECT_EQ(utc_time_text(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace nettoyer::cli
