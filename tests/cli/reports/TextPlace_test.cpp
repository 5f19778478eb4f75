#include "cli/reports/TextPlace.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace nettoyer::cli {
namespace {

// Lines end at a line feed only; a column is a character, however many
// bytes it takes, so that an editor's column finds the place.
TEST(TextPlace, CountsLinesAndCharacters) {
    const struct {
        const char* what;
        std::string text;
        std::size_t offset;
        const char* place;
    } cases[] = {
        {"the first byte", "[1,,2]", 0, "line 1, column 1 (byte 0)"},
        {"on the first line", "[1,,2]", 3, "line 1, column 4 (byte 3)"},
        {"just after a line feed", "[\n2", 2, "line 2, column 1 (byte 2)"},
        {"on the line feed itself", "[\n2", 1, "line 1, column 2 (byte 1)"},
        {"after CR LF", "[\r\n  x", 5, "line 2, column 3 (byte 5)"},
        {"a lone CR ends no line", "[\r  x", 4, "line 1, column 5 (byte 4)"},
        {"after characters of several bytes", "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\xA6\x8A\" x", 12,
         "line 1, column 7 (byte 12)"},
        {"a byte-order mark is a character", "\xEF\xBB\xBFx", 3, "line 1, column 2 (byte 3)"},
        {"at the end of the text", "[1,\n", 4, "line 2, column 1 (byte 4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(place_in_text(c.text, c.offset), c.place);
    }
}

}  // namespace
}  // namespace nettoyer::cli
