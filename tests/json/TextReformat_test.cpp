// Text written again without a tree must be, byte for byte, what the tree
// of ParseText writes, and a text that does not parse must write nothing;
// a strict text copied in parts must be written the same.
#include "json/TextReformat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "json/JsonParser.h"
#include "json/StrictGrammar.h"
#include "json/uSxJSON.h"
#include "tests/support/GeneratedSession.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

struct Reformatted {
    std::vector<std::string> pieces;
    ParseFailure failure;
    std::string text() const {
        std::string all;
        for (const std::string& piece : pieces) all += piece;
        return all;
    }
};

Reformatted reformat(std::string_view text, TextForm form, std::string_view line_end = "\r\n") {
    Reformatted result;
    result.failure = reformat_text(text, form, line_end,
                                   [&result](std::string_view piece) { result.pieces.emplace_back(piece); });
    return result;
}

std::string reformat_strict(std::string_view text, TextForm form) {
    std::string out;
    reformat_strict_text(text, form, "\r\n", [&out](std::string_view piece) { out.append(piece); });
    return out;
}

// What the tree writes of text, in the form asked, or the parse's failure.
Reformatted through_tree(std::string_view text, TextForm form) {
    const ParseResult parsed = parse_with_reason(text);
    if (parsed.tree == nullptr) return {{}, parsed.failure};
    std::int32_t level = 0;
    return {{form == TextForm::Compact ? TsxJSON::GenerateText(parsed.tree.get())
                                       : GenerateIndentedText(parsed.tree.get(), level)},
            {}};
}

void expect_as_tree(std::string_view text, const std::string& what) {
    for (const TextForm form : {TextForm::Indented, TextForm::Compact}) {
        const Reformatted tree = through_tree(text, form);
        const Reformatted ours = reformat(text, form);
        EXPECT_EQ(ours.failure, tree.failure) << what;
        EXPECT_EQ(ours.text(), tree.text()) << what;
        if (tree.failure.reason != ParseFailureReason::None) {
            EXPECT_TRUE(ours.pieces.empty()) << what;
        }
        const StrictReading reading = read_strictly(text);
        if (reading.parses && !reading.departure) {
            EXPECT_EQ(reformat_strict(text, form), tree.text()) << what;
        }
    }
}

TEST(TextReformatTest, WritesWhatTheTreeWrites) {
    const std::string deepest = std::string(kMaxNestingDepth, '[') + std::string(kMaxNestingDepth, ']');
    const char* const texts[] = {
        "0", "-12.5e3", "1e400", "true", "nullx", "\"\"",             // scalars at the root
        "[]", "{}", "[[],{},[[]]]", " [ 1 , 2 3, ] trailing",         // empty containers, lenient commas
        "{\"a\":1,\"a\":{\"b\":[null,false]},\"\":\"\"}",             // repeated and empty names
        "\"\\u0000\\b\\t\\n\\f\\r\\\"\\\\\\/\\'\\x\\u12\"",           // escapes, written and dropped
        "[\"\\ud800\", \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\", \"\xff\xc3\"]",  // surrogate, UTF-8, ill-formed
        "\xef\xbb\xbf{\"bom\":[+01, 000.0]}",                         // byte-order mark, lenient numbers
        "{\"a\":[1,2", "[1}", "{\"a\" 1}", "", "   ", "\"open",       // texts that do not parse
        // strict texts, some of whose parts are copied as they stand
        "[\"plain\", \"\xc3\xa9\xf0\x9f\x98\x80\", \"\\u00e9\\n\", 0, -0, -7, 999999999999999, 1000000000000000, 0.5]",
        "{\"na\\u006de\":{\"\xc3\xa9\":[]}, \"\":-123456789012345}",
    };
    for (const char* text : texts) expect_as_tree(text, text);
    expect_as_tree(deepest, "the deepest nesting");
    expect_as_tree("[" + deepest + "]", "one level deeper");
}

TEST(TextReformatTest, EveryFileOfTheJsonTestSuite) {
    for (const auto& entry : std::filesystem::directory_iterator(NETTOYER_JSON_SUITE_DIR)) {
        expect_as_tree(test_support::read_file(entry.path()), entry.path().filename().string());
    }
}

// A session spans many pieces, each cut once it is nearly full; the line
// end asked for stands wherever the library's writer puts CR LF.
TEST(TextReformatTest, ASessionInPiecesWithItsOwnLineEnds) {
    const std::string session = test_support::generated_session("300KiB", 3);
    expect_as_tree(session, "the session");
    const Reformatted lines = reformat(session, TextForm::Indented, "\n");
    ASSERT_GT(lines.pieces.size(), 4u);
    for (std::size_t i = 0; i + 1 < lines.pieces.size(); ++i) {
        EXPECT_GE(lines.pieces[i].size(), 48u * 1024) << "piece " << i;
        EXPECT_LE(lines.pieces[i].size(), 64u * 1024) << "piece " << i;
    }
    std::string crlf = through_tree(session, TextForm::Indented).text(), expected;
    for (const char c : crlf) {
        if (c != '\r') expected += c;
    }
    EXPECT_EQ(lines.text(), expected);
}

}  // namespace
}  // namespace nettoyer
