/*
 * Pins the exact JSON text that trees are written as: compact through TsxJSON::GenerateText and
 * generate_text, indented through GenerateIndentedText and generate_indented_pieces. Trees are
 * built with Add or parsed from text, handed to a writer as a raw pointer while the test keeps
 * ownership, and the result is compared with a literal. The compact and indented forms are often
 * checked side by side on the same tree, and the pieces form is checked against the indented one.
 * The indentation level is passed as a variable, and several tests check that it comes back
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "json/uSxJSON.h"

namespace nettoyer {
namespace {

// The level is a copy, so whatever the writer does to it stays in here and callers may leave it
// out. Tests that check the level afterwards call GenerateIndentedText with a variable of their
// own.
std::string indented(const TsxJSONbase* obj, std::int32_t level = 0) { return GenerateIndentedText(obj, level); }

// a = 1, b = [true, null, "x\"y"], c = {}, d = 0.5
std::unique_ptr<TsxJSONobject> worked_example() {
    auto root = TsxJSONobject::Generate(true);
    root->Add(u"a", std::int32_t{1});
    auto list = TsxJSONlist::Generate();
    list->Add(true);
    list->Add(std::make_unique<TsxJSONnull>());
    // The quote inside the text makes both expected strings depend on escaping as well as on
    // layout.
    list->Add(u"x\"y");
    // The list now belongs to root, and the local pointer must not be used after the move.
    root->Add(u"b", std::move(list));
    root->Add(u"c", TsxJSONobject::Generate(true));
    root->Add(u"d", 0.5);
    return root;
}

TEST(GenerateText, WorkedExample) {
    // The temporary tree lives until the end of the full expression, so the raw pointer stays
    // valid for the whole call.
    EXPECT_EQ(TsxJSON::GenerateText(worked_example().get()), R"({"a":1,"b":[true,null,"x\"y"],"c":{},"d":0.5})");
}

TEST(GenerateIndentedText, WorkedExample) {
    // Each level adds two spaces, lines end in CR LF, an empty container stays on one line as {},
    // and nothing follows the final brace.
    const std::string expected =
        "{\r\n"
        "  \"a\":1,\r\n"
        "  \"b\":[\r\n"
        "    true,\r\n"
        "    null,\r\n"
        "    \"x\\\"y\"\r\n"
        "  ],\r\n"
        "  \"c\":{},\r\n"
        "  \"d\":0.5\r\n"
        "}";
    EXPECT_EQ(indented(worked_example().get()), expected);
}

TEST(GenerateIndentedText, LevelIsRestoredAndSetsTheIndentation) {
    const auto root = worked_example();
    std::int32_t level = 1;
    // The opening bracket gets no indentation, because it would follow a member name. At level 1
    // the children stand at level 2, four spaces in, and the closing bracket at level 1, two
    // spaces in.
    const std::string text = GenerateIndentedText(root->OldGetField(u"b"), level);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(text, "[\r\n    true,\r\n    null,\r\n    \"x\\\"y\"\r\n  ]");
}

TEST(GenerateText, StringEscapesAndUtf8) {
    // The text with a leading NUL is built with an explicit length of 4, since a constructor that
    // looks for the terminator would stop at once and give an empty string. U+1F600 must come out
    // as one four-byte sequence, F0 9F 98 80, not as two three-byte ones, and a surrogate without
    // a partner becomes U+FFFD, which is EF BF BD.
    const struct {
        const char* what;
        std::u16string text;
        std::string written;
    } cases[] = {
        {"short escapes", u"\b\t\n\f\r\"\\", R"("\b\t\n\f\r\"\\")"},
        {"other controls as \\u00XX", std::u16string(u"\0\x0B\x1F\x1B", 4), R"("\u0000\u000B\u001F\u001B")"},
        {"solidus and DEL unescaped", u"/\x7F", "\"/\x7F\""},
        {"two bytes", u"\u00E9", "\"\xC3\xA9\""},
        {"three bytes", u"\u20AC", "\"\xE2\x82\xAC\""},
        {"surrogate pair", u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
        {"unpaired surrogate", u"a\xD800z", "\"a\xEF\xBF\xBDz\""},
        {"escapes between runs", u"ab\n\u00E9\"cd", "\"ab\\n\xC3\xA9\\\"cd\""},
        {"empty", u"", "\"\""},
    };
    for (const auto& c : cases) {
        const auto node = TsxJSONstring::Generate(c.text);
        EXPECT_EQ(TsxJSON::GenerateText(node.get()), c.written) << c.what;
        // A scalar has no line breaks or indentation, so both writers must agree on it.
        EXPECT_EQ(indented(node.get()), c.written) << c.what;
    }
}

// Escaped, a surrogate without its partner keeps its value as an escape,
// wherever it stands; a pair, and everything else, is written as ever.
TEST(GenerateText, UnpairedSurrogatesEscapedWhenAsked) {
    const struct {
        const char* what;
        std::u16string text;
        std::string escaped;
    } cases[] = {
        {"a name's byte", u"caf\xDCE9.txt", R"("caf\uDCE9.txt")"},
        {"a lone high surrogate at the end", u"\u00E9\xD800", "\"\xC3\xA9\\uD800\""},
        {"a lone low surrogate first", u"\xDC80\u00E9", "\"\\uDC80\xC3\xA9\""},
        {"two lone ones in a row", u"\xDCFF\xDCFE", R"("\uDCFF\uDCFE")"},
        {"a low before a high is no pair", u"\xDC00\xD800", R"("\uDC00\uD800")"},
        {"a pair beside a lone one", u"\U0001F600\xDCE9", "\"\xF0\x9F\x98\x80\\uDCE9\""},
        {"no surrogate", u"\u20AC", "\"\xE2\x82\xAC\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = TsxJSONobject::Generate(false);
        root->Add(u"s", c.text);
        EXPECT_EQ(generate_text(root.get(), UnpairedSurrogates::Escaped), "{\"s\":" + c.escaped + "}");
        // Replaced must equal the plain writer on the same tree, which ties the default behaviour
        // to that mode.
        EXPECT_EQ(generate_text(root.get(), UnpairedSurrogates::Replaced), TsxJSON::GenerateText(root.get()));
    }
}

// A string read from the text is written from the bytes it was read in
// until it is first asked for its text: both forms write the same, and the
// text it gives is the decoded one.
TEST(GenerateText, AStringReadFromTextWritesAsItsDecodedText) {
    const struct {
        const char* what;
        std::string literal;
        std::u16string text;
        std::string written;
    } cases[] = {
        {"plain ASCII", R"("https://example.org/a/path")", u"https://example.org/a/path", R"("https://example.org/a/path")"},
        {"escapes resolved and written again", R"("a\/\"\\\n\u0001")", u"a/\"\\\n\x01", R"("a/\"\\\n\u0001")"},
        {"raw control byte", "\"a\tb\x01\"", u"a\tb\x01", R"("a\tb\u0001")"},
        {"UTF-8 as it stands", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", u"caf\u00E9 \U0001F600", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"escaped non-ASCII", R"("\u00e9\u20AC")", u"\u00E9\u20AC", "\"\xC3\xA9\xE2\x82\xAC\""},
        {"ill-formed UTF-8 replaced", "\"a\xC3(\xFF\"", u"a\uFFFD(\uFFFD", "\"a\xEF\xBF\xBD(\xEF\xBF\xBD\""},
        // A surrogate escape is encoded alone, three bytes that decode as
        // three ill-formed subparts.
        {"surrogate escape replaced", R"("x\ud800y")", u"x\uFFFD\uFFFD\uFFFDy",
         "\"x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy\""},
        {"empty", R"("")", u"", R"("")"},
    };
    for (const auto& c : cases) {
        // The brackets make the literal the only child of a list, so Child(0) reaches it below.
        const std::unique_ptr<TsxJSONbase> root = TsxJSON::ParseText("[" + c.literal + "]");
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(TsxJSON::GenerateText(root.get()), "[" + c.written + "]") << c.what;
        // This call has to stay between the two writes: the first write runs before the text has
        // been asked for, the second after.
        EXPECT_EQ(root->Child(0)->As<TsxJSONstring>()->AsText(), c.text) << c.what;
        EXPECT_EQ(TsxJSON::GenerateText(root.get()), "[" + c.written + "]") << c.what;
    }
}

// Pieces join to the indented text, whether it is empty, short, or long
// enough for many pieces, with a string longer than a piece among them.
TEST(GenerateIndentedText, PiecesJoinToTheText) {
    const std::unique_ptr<TsxJSONobject> short_tree = worked_example();
    auto long_tree = TsxJSONlist::Generate();
    // The lengths cycle through 0 to 39 extra characters, so piece boundaries do not fall at one
    // fixed place in a line. An indented line averages 32.5 bytes, which makes about 650,000 bytes
    // before the long string is added.
    for (int i = 0; i < 20000; ++i) long_tree->Add(u"value " + std::u16string(static_cast<std::size_t>(i % 40), u'x'));
    long_tree->Add(std::u16string(200000, u'y'));
    long_tree->Add(true);
    const struct {
        const char* what;
        const TsxJSONbase* tree;
        std::size_t least_pieces;
    } cases[] = {{"none", nullptr, 0}, {"short", short_tree.get(), 1}, {"long", long_tree.get(), 10}};
    for (const auto& c : cases) {
        std::int32_t level = 0;
        const std::vector<std::string> pieces = generate_indented_pieces(c.tree, level);
        EXPECT_EQ(join_pieces(pieces), indented(c.tree)) << c.what;
        EXPECT_EQ(level, 0) << c.what;
        EXPECT_GE(pieces.size(), c.least_pieces) << c.what;
        // No piece may be empty. For the null tree, whose joined text is empty, this means that
        // the vector itself has to be empty, which the lower bound of 0 alone would not show.
        for (const std::string& piece : pieces) EXPECT_FALSE(piece.empty()) << c.what;
    }
}

TEST(GenerateText, MemberNamesAreEscapedLikeStrings) {
    auto root = TsxJSONobject::Generate(true);
    root->Add(u"q\"\x01", true);
    EXPECT_EQ(TsxJSON::GenerateText(root.get()), R"({"q\"\u0001":true})");
}

TEST(GenerateText, NumbersAtTheNotationLimits) {
    // Plain notation reaches down to 0.0001 and up to 15 integer digits; beyond either end an
    // exponent is used. At most 15 significant digits are written, so 1234567890123456 is rounded
    // to 1.23456789012346E15. Negative zero loses its sign.
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {-0.00001L, "-1E-5"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {-0.0L, "0"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) {
        auto list = TsxJSONlist::Generate();
        list->Add(TsxJSONnumber::Generate(c.value));
        EXPECT_EQ(TsxJSON::GenerateText(list.get()), "[" + std::string(c.text) + "]") << c.text;
    }
}

// Null references write nothing where they stand; the separators around
// them stay.
TEST(Writers, NullReferences) {
    EXPECT_EQ(TsxJSON::GenerateText(nullptr), "");
    EXPECT_EQ(indented(nullptr), "");

    auto list = TsxJSONlist::Generate();
    for (const std::int32_t n : {1, 0, 2}) list->Add(n);
    // The position stays in the list without a node, so two separators are still written for three
    // positions.
    list->SetChildAt(1, nullptr);
    EXPECT_EQ(TsxJSON::GenerateText(list.get()), "[1,,2]");
    // The empty position still gets its two spaces of indentation before the comma.
    EXPECT_EQ(indented(list.get()), "[\r\n  1,\r\n  ,\r\n  2\r\n]");

    auto object = TsxJSONobject::Generate(true);
    object->Add(u"a", std::int32_t{1});
    // The member stays under its name with no value, so the text ends in a bare colon. Any node
    // handed back is owned by this local.
    const std::unique_ptr<TsxJSONbase> taken = object->OldSetField(u"a", nullptr);
    EXPECT_EQ(TsxJSON::GenerateText(object.get()), R"({"a":})");
    EXPECT_EQ(indented(object.get()), "{\r\n  \"a\":\r\n}");
}

TEST(GenerateIndentedText, ShapesOfContainers) {
    const auto parse = [](const char* text) {
        auto tree = TsxJSON::ParseText(text);
        // The exception ends the test with the offending text as its message, instead of passing a
        // null tree on to the writer, which would just write nothing.
        if (tree == nullptr) throw std::runtime_error(text);
        return tree;
    };
    // A scalar ignores the level, as true at level 5 shows. Repeated names are both written, in
    // order. At level -1 the children stand at level 0, so the line breaks remain but the
    // indentation is gone.
    const struct {
        const char* text;
        std::int32_t level;
        std::string written;
    } cases[] = {
        {"1.5", 0, "1.5"},
        {"\"abc\"", 0, "\"abc\""},
        {"true", 5, "true"},
        {"null", 0, "null"},
        {"[]", 0, "[]"},
        {"{}", 0, "{}"},
        {"[[],{}]", 0, "[\r\n  [],\r\n  {}\r\n]"},
        {"{\"a\":{\"b\":[1]}}", 0, "{\r\n  \"a\":{\r\n    \"b\":[\r\n      1\r\n    ]\r\n  }\r\n}"},
        {"{\"k\":1,\"k\":2}", 0, "{\r\n  \"k\":1,\r\n  \"k\":2\r\n}"},
        {"[1,2]", -1, "[\r\n1,\r\n2\r\n]"},
    };
    for (const auto& c : cases) {
        std::int32_t level = c.level;
        EXPECT_EQ(GenerateIndentedText(parse(c.text).get(), level), c.written) << c.text;
        EXPECT_EQ(level, c.level);
    }
}

// At level 0 and below the indentation is empty, so a null child is an
// empty piece: no separator goes before the first piece that is not.
TEST(GenerateIndentedText, EmptyPiecesBelowLevelOne) {
    auto list = TsxJSONlist::Generate();
    for (const std::int32_t n : {0, 1, 0}) list->Add(n);
    list->SetChildAt(0, nullptr);
    list->SetChildAt(2, nullptr);
    std::int32_t level = -1;
    // The first child adds nothing, so 1 is the first piece that is not empty and gets no
    // separator before it. The third child is empty too, but it comes after 1, so its separator is
    // written.
    EXPECT_EQ(GenerateIndentedText(list.get(), level), "[\r\n1,\r\n\r\n]");
    list->SetChildAt(1, nullptr);
    // With three empty pieces not even the line breaks are written, and the list looks like one
    // without children.
    EXPECT_EQ(GenerateIndentedText(list.get(), level), "[]");
}

TEST(Writers, MemberRootAndNodesOfOtherClasses) {
    // A member written as the root gives its name and value without braces around them.
    const auto member = TsxJSONobjectmethod::Generate(u"m", TsxJSONboolean::Generate(false));
    EXPECT_EQ(TsxJSON::GenerateText(member.get()), R"("m":false)");
    EXPECT_EQ(indented(member.get()), R"("m":false)");
    const TsxJSONbase base;
    EXPECT_EQ(TsxJSON::GenerateText(&base), "");
}

}  // namespace
}  // namespace nettoyer
