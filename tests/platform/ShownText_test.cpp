#include "platform/ShownText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

// Every character that could act on a terminal or on the text around it,
// as raw bytes, and what is shown for it.
const struct {
    const char* what;
    std::string bytes;
    std::string shown;
} kCases[] = {
    {"plain text", "caf\xC3\xA9 \xF0\x9F\x90\xB1 C:\\dir", "caf\xC3\xA9 \xF0\x9F\x90\xB1 C:\\dir"},
    {"NUL", std::string("a\0b", 3), "a\\0b"},
    {"ESC of a CSI", "\x1B[31m", "\\x1B[31m"},
    {"ESC of an OSC, BEL", "\x1B]0;title\x07", "\\x1B]0;title\\x07"},
    {"LF", "a\nlock: free", "a\\x0Alock: free"},
    {"CR", "a\rb", "a\\x0Db"},
    {"TAB", "a\tb", "a\\x09b"},
    {"backspace", "a\bb", "a\\x08b"},
    {"DEL", "a\x7F", "a\\x7F"},
    {"unit separator", "\x1F", "\\x1F"},
    {"CSI as a raw byte", "\x9B" "31m", "\\x9B31m"},
    {"CSI as U+009B", "\xC2\x9B" "31m", "\\u009B31m"},
    {"NEL U+0085", "\xC2\x85", "\\u0085"},
    {"first and last C1", "\xC2\x80\xC2\x9F", "\\u0080\\u009F"},
    {"right-to-left override", "a\xE2\x80\xAE" "cba", "a\\u202Ecba"},
    {"embeddings and overrides", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202A\\u202B\\u202C\\u202D"},
    {"isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
    {"marks", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\\u200E\\u200F\\u061C"},
    {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029"},
    {"neighbours pass", "\xC2\xA0\xE2\x80\xAF\xE2\x81\xA5\xE2\x80\x8D", "\xC2\xA0\xE2\x80\xAF\xE2\x81\xA5\xE2\x80\x8D"},
    {"a Latin-1 byte", "caf\xE9", "caf\\xE9"},
    {"a broken-off sequence", "\xE2\x82" "A", "\\xE2\\x82A"},
    {"an encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
};

TEST(ShownText, EscapesWhatWouldActAndWhatIsNotUtf8) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown_text(c.bytes), c.shown);
        EXPECT_EQ(shown_path(name_from_bytes(c.bytes)), c.shown);
        // What is shown is shown alike again: a message that passes the
        // neutraliser twice is not changed by the second pass.
        EXPECT_EQ(shown_text(c.shown), c.shown);
    }
}

TEST(ShownPath, AnUnpairedSurrogateOfNoByteIsEscaped) {
    EXPECT_EQ(shown_path(u"a\xD83D" "b\xDE00"), "a\\uD83Db\\uDE00");
}

}  // namespace
}  // namespace nettoyer
