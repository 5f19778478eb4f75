/*
 * Checks the JSON parser against tables of texts, mostly by writing the resulting tree back as
 * compact text and comparing. A text either gives a whole tree or none at all, and what follows a
 * complete root value is ignored. Further tests look at the node classes, extended-precision
 * numbers, repeated names, the nesting limit on a small stack and independence from the process's
 * locale. The last part uses parse_with_reason, which adds a cause and a byte offset to a failure
 * and must agree with ParseText on which texts fail.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "json/JsonParser.h"
#include "json/uSxJSON.h"
#include "tests/support/SmallStack.h"

namespace nettoyer {
namespace {

using namespace std::string_literals;

struct ParseCase {
    const char* what;
    // A std::string carries its length, so inputs with a NUL byte keep what follows it. Such
    // entries need the s suffix on the literal, or the text would end at the NUL.
    std::string input;
    std::optional<std::string> compact;  // the compact text of the tree; none for no tree
};

// This is U+FFFD in UTF-8. One stands in for each byte that cannot be decoded, so the encoded
// surrogate ED A0 80 gives three. An escaped surrogate pair gives six, three for each half,
// because the halves are not joined into one character.
const std::string kFffd = "\xEF\xBF\xBD";

// Commas are optional between elements and one may trail, but a comma needs a value before it: "[1
// 2 3]" and "[1,2,]" parse, "[1,,2]" does not. Text left over matters only inside a container:
// "0x10" alone gives 0 and ignores the rest, while in an array the x is neither a value nor a
// bracket and the whole text fails. The exponent is limited by itself, whatever the number is
// worth, so 0e4999 gives 0 and 0e5000 fails. 1e-4940 parses, though it is written as 0.
const std::vector<ParseCase> kParseCases = {
    // Entry, white space and what follows the root.
    {"empty", "", std::nullopt},
    {"only white space", " \t\r\n", std::nullopt},
    {"only a byte-order mark", "\xEF\xBB\xBF", std::nullopt},
    {"byte-order mark then array", "\xEF\xBB\xBF[]", "[]"},
    {"byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF[]", std::nullopt},
    {"control bytes are white space", "\0\t\x01[1]"s, "[1]"},
    {"0x01 to 0x20 between all tokens", "\x1F{\x02\"a\"\x10:\x05[\x0B" "1\x01]\x20}", "{\"a\":[1]}"},
    {"0x7F is not white space", "\x7F[1]", std::nullopt},
    {"text after the root", "[1]xyz", "[1]"},
    {"two roots", "1 2", "1"},
    {"extra closing brace", "{}}", "{}"},
    // Literals.
    {"true", "true", "true"},
    {"false", "false", "false"},
    {"null", "null", "null"},
    {"literal as a prefix", "nullx", "null"},
    {"literal prefix in array", "[nullx]", std::nullopt},
    {"literals glued", "[truefalse]", "[true,false]"},
    {"capitalised", "True", std::nullopt},
    {"upper case", "TRUE", std::nullopt},
    {"cut short", "nul", std::nullopt},
    // Arrays and commas.
    {"no commas", "[1 2 3]", "[1,2,3]"},
    {"trailing comma", "[1,2,]", "[1,2]"},
    {"comma alone", "[,]", std::nullopt},
    {"leading comma", "[,1]", std::nullopt},
    {"double comma", "[1,,2]", std::nullopt},
    {"two trailing commas", "[1,,]", std::nullopt},
    {"unclosed", "[1", std::nullopt},
    {"nested failure fails all", "[[1 x] ]", std::nullopt},
    {"nested", "[[],[[]],{}]", "[[],[[]],{}]"},
    // Objects and members.
    {"members without comma", "{\"a\":1 \"b\":2}", "{\"a\":1,\"b\":2}"},
    {"member trailing comma", "{\"a\":1,}", "{\"a\":1}"},
    {"unquoted name", "{a:1}", std::nullopt},
    {"no colon", "{\"a\" 1}", std::nullopt},
    {"no value", "{\"a\":}", std::nullopt},
    {"single-quoted name", "{'a':1}", std::nullopt},
    {"unclosed name", "{\"a", std::nullopt},
    {"member value fails", "{\"a\":[x]}", std::nullopt},
    {"escaped name", "{\"a\\\"b\\u0041\":1}", "{\"a\\\"bA\":1}"},
    // Numbers.
    {"plus sign", "+5", "5"},
    {"leading zeros", "007", "7"},
    {"leading zeros and fraction", "-00.50", "-0.5"},
    {"exponent", "1.5e3", "1500"},
    {"exponent with sign", "1.5E+3", "1500"},
    {"negative exponent", "25e-1", "2.5"},
    {"point without digits", "1.", std::nullopt},
    {"point first", ".5", std::nullopt},
    {"exponent without digits", "1e", std::nullopt},
    {"exponent sign without digits", "1e+", std::nullopt},
    {"sign and space", "- 1", std::nullopt},
    {"sign alone", "[-]", std::nullopt},
    {"hex", "0x10", "0"},
    {"hex in array", "[0x10]", std::nullopt},
    {"infinity", "Infinity", std::nullopt},
    {"nan", "NaN", std::nullopt},
    {"overflow", "1e4933", std::nullopt},
    {"overflow inside fails all", "[1, 1e4933]", std::nullopt},
    {"largest exponent below 5000", "0e4999", "0"},
    {"exponent of 5000", "1e5000", std::nullopt},
    {"zero with exponent 5000", "0e5000", std::nullopt},
    {"underflow is not a failure", "1e-4940", "0"},
    // Strings.
    {"string", "\"abc\"", "\"abc\""},
    {"single quote does not open", "'abc'", std::nullopt},
    {"unclosed string", "\"abc", std::nullopt},
    {"escaped quote does not close", "\"abc\\\"", std::nullopt},
    {"escape pairs take quotes", "\"a\\\\\"", "\"a\\\\\""},
    {"backslash last byte", "\"a\\", std::nullopt},
    {"escape table", "\"\\\"\\'\\/\\\\\\b\\f\\n\\r\\t\"", "\"\\\"'/\\\\\\b\\f\\n\\r\\t\""},
    {"unknown escape dropped", "\"a\\qb\"", "\"ab\""},
    {"\\u lower-case hex", "\"\\u00e9\"", "\"\xC3\xA9\""},
    {"\\u upper-case hex", "\"\\u20AC\"", "\"\xE2\x82\xAC\""},
    {"\\u0000 stays", "\"a\\u0000b\"", "\"a\\u0000b\""},
    {"\\u bad digits", "\"\\u12zz\"", std::nullopt},
    {"\\u bad digits inside fails all", "[\"\\u12zz\"]", std::nullopt},
    {"\\u alone", "\"\\u\"", std::nullopt},
    {"\\u with two digits at the end", "\"\\u41\"", "\"A\""},
    {"\\u takes four and the rest stays", "\"\\u00411\"", "\"A1\""},
    {"\\u digits include an escaped quote", "\"\\u12\\\"\"", std::nullopt},
    {"surrogate pair as escapes", "\"\\uD83D\\uDE00\"", "\"" + kFffd + kFffd + kFffd + kFffd + kFffd + kFffd + "\""},
    {"raw tab and line feed", "\"a\tb\nc\"", "\"a\\tb\\nc\""},
    {"raw NUL", "\"a\0b\""s, "\"a\\u0000b\""},
    {"UTF-8", "\"\xC3\xA9\"", "\"\xC3\xA9\""},
    {"lone E9", "\"\xE9\"", "\"" + kFffd + "\""},
    {"encoded surrogate", "\"\xED\xA0\x80\"", "\"" + kFffd + kFffd + kFffd + "\""},
    {"four-byte UTF-8", "\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\x80\""},
    {"long string with escapes far apart",
     "\"" + std::string(100, 'x') + "\\n" + std::string(100, 'y') + "\\\"\"",
     "\"" + std::string(100, 'x') + "\\n" + std::string(100, 'y') + "\\\"\""},
};

TEST(ParseText, EdgeCases) {
    for (const auto& c : kParseCases) {
        const std::unique_ptr<TsxJSONbase> tree = TsxJSON::ParseText(c.input);
        if (!c.compact) {
            // The message is put together only when the check fails, and it then shows what the
            // parser made of a text it should have refused.
            EXPECT_EQ(tree, nullptr) << c.what << ": gave " << TsxJSON::GenerateText(tree.get());
        } else if (tree == nullptr) {
            ADD_FAILURE() << c.what << ": no tree";
        } else {
            EXPECT_EQ(TsxJSON::GenerateText(tree.get()), *c.compact) << c.what;
        }
    }
}

TEST(ParseText, BuildsTheValueClasses) {
    // The text holds one value of each kind, so the checks below cover each node class the parser
    // can create.
    const auto tree = TsxJSON::ParseText("{\"n\":-0,\"s\":\"x\",\"b\":true,\"z\":null,\"l\":[],\"o\":{}}");
    ASSERT_NE(tree, nullptr);
    auto* object = tree->As<TsxJSONobject>();
    ASSERT_NE(object, nullptr);
    // The parser creates its objects with UseHash on, and the check on "o" further down shows that
    // this holds for nested ones too.
    EXPECT_TRUE(object->UseHash());
    const auto* number = object->OldGetField(u"n")->As<TsxJSONnumber>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->AsExtended(), 0.0L);
    // Negative zero compares equal to zero, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(number->AsExtended()));
    EXPECT_EQ(object->OldGetField(u"s")->SelfType(), jsString);
    EXPECT_EQ(object->OldGetField(u"b")->SelfType(), jsBoolean);
    EXPECT_EQ(object->OldGetField(u"z")->SelfType(), jsNull);
    EXPECT_EQ(object->OldGetField(u"l")->SelfType(), jsList);
    ASSERT_EQ(object->OldGetField(u"o")->SelfType(), jsObject);
    EXPECT_TRUE(object->OldGetField(u"o")->As<TsxJSONobject>()->UseHash());
}

TEST(ParseText, NumbersKeepTheirExtendedValue) {
    const auto tree = TsxJSON::ParseText("[0.1, 1e-4940, 18446744073709551615]");
    ASSERT_NE(tree, nullptr);
    const auto value = [&](int i) { return tree->Child(i)->As<TsxJSONnumber>()->AsExtended(); };
    // The L suffix matters: 0.1 rounded to double is a different number, so this fails if parsing
    // passes through double at any point.
    EXPECT_EQ(value(0), 0.1L);
    EXPECT_GT(value(1), 0.0L);  // a subnormal extended value
    EXPECT_LT(value(1), 1e-4930L);
    // This is 2^64 - 1, which needs 64 bits of precision. A double would round it up to 2^64.
    EXPECT_EQ(value(2), 18446744073709551615.0L);
}

TEST(ParseText, DuplicateNamesAreKeptAndTheFirstIsFound) {
    const auto tree = TsxJSON::ParseText("{\"k\":1,\"j\":3,\"k\":2}");
    ASSERT_NE(tree, nullptr);
    auto& object = *tree->As<TsxJSONobject>();
    ASSERT_EQ(object.Count(), 3);
    EXPECT_EQ(object.NameOf(0), u"k");
    EXPECT_EQ(object.NameOf(2), u"k");
    // The index must answer with the earlier of the two positions, 0 and not 2, although the later
    // member was added last.
    EXPECT_EQ(object.IndexOfName(u"k"), 0);
    EXPECT_EQ(object.IndexOfName(u"j"), 1);
    EXPECT_EQ(object.getInt(u"k"), 1);
    // The second "k" cannot be reached by name, so its value is read through the member record.
    EXPECT_EQ(object.Member(2)->ObjValue()->As<TsxJSONnumber>()->AsExtended(), 2.0L);
    // Writing uses the value each member holds itself, so the repeated name comes out with 1 and
    // then 2.
    EXPECT_EQ(TsxJSON::GenerateText(tree.get()), "{\"k\":1,\"j\":3,\"k\":2}");
}

// Nesting of `depth` containers, arrays and objects alternating, with a
// scalar in the innermost.
std::string nested_text(int depth) {
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
        open += i % 2 == 0 ? "[" : "{\"k\":";
        // Closers go in at the front because the container opened last must close first. A depth
        // of 3 gives "[", "{"k":" and "[", then 1, then "]}]".
        close.insert(0, i % 2 == 0 ? "]" : "}");
    }
    return open + "1" + close;
}

TEST(ParseText, NestingDepthIsBounded) {
    // Exactly kMaxNestingDepth levels parse and one more fails, whichever containers make them up.
    // The two siblings in one array each reach the limit, so the second would be refused if depth
    // were not given back when a container closes. The run of 100000 brackets must be turned down
    // without recursing that far.
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {std::string(kMaxNestingDepth, '[') + std::string(kMaxNestingDepth, ']'), true},
        {std::string(kMaxNestingDepth + 1, '[') + std::string(kMaxNestingDepth + 1, ']'), false},
        {nested_text(kMaxNestingDepth), true},
        {nested_text(kMaxNestingDepth + 1), false},
        {"[" + nested_text(kMaxNestingDepth - 1) + "," + nested_text(kMaxNestingDepth - 1) + "]", true},
        {std::string(100000, '['), false},
    };
    // Only the first 40 characters go into the message, as some of these texts are very long.
    for (const auto& c : cases) EXPECT_EQ(TsxJSON::ParseText(c.text) != nullptr, c.parses) << c.text.substr(0, 40);
}

// Everything a document at the nesting limit goes through, run on a thread
// whose stack is 256 KiB: parsing, both writers and destruction.
TEST(ParseText, DocumentAtTheLimitLivesOnA256KiBStack) {
    const std::string text = nested_text(kMaxNestingDepth);
    // The results are kept outside the lambda and checked once the small-stack run is over, so
    // that run holds only the work being measured.
    bool parsed = false;
    std::string compact;
    std::string indented;
    ASSERT_TRUE(test_support::run_on_small_stack(256 * 1024, [&] {
        std::unique_ptr<TsxJSONbase> tree = TsxJSON::ParseText(text);
        parsed = tree != nullptr;
        compact = TsxJSON::GenerateText(tree.get());
        std::int32_t level = 0;
        indented = GenerateIndentedText(tree.get(), level);
        // Destroying the tree goes down through all its levels too, so it is done here explicitly,
        // while still on the small stack.
        tree.reset();
    }));

    EXPECT_TRUE(parsed);
    EXPECT_EQ(compact, text);
    // The nine characters are the opening bracket, a line break of two bytes, two spaces of
    // indentation, the brace, another line break and the first space of the next level.
    EXPECT_EQ(indented.substr(0, 9), "[\r\n  {\r\n ");
    EXPECT_EQ(indented.back(), ']');
}

// Switches LC_NUMERIC to a locale whose decimal separator is a comma: an
// installed one, or else the one the build made with localedef (found
// through LOCPATH, which setlocale reads on every call).
bool use_decimal_comma_locale() {
    // Success leaves the process in the new locale, so the caller has to restore the old one. A
    // name that is not installed yields null and changes nothing.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
    }
#ifdef NETTOYER_TEST_LOCALE_DIR
    setenv("LOCPATH", NETTOYER_TEST_LOCALE_DIR, 1);
    const bool made = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // The variable is needed only for the call above and is removed so that later locale changes
    // do not search this directory.
    unsetenv("LOCPATH");
    return made;
#else
    return false;
#endif
}

TEST(ParseText, RunsWithoutTheLocale) {
    // The full stop is the separator whatever the process's locale says.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because later setlocale calls may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    if (!use_decimal_comma_locale()) GTEST_SKIP() << "no locale with a decimal comma is at hand";
    const std::string point = std::localeconv()->decimal_point;
    const auto tree = TsxJSON::ParseText("[1.5,\"x\"]");
    const std::string written = tree != nullptr ? TsxJSON::GenerateText(tree.get()) : "";
    // The locale goes back before the first ASSERT, which would leave the test at once on failure
    // and let the comma reach the tests that follow. The separator and the written text were
    // copied beforehand for the same reason.
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Without this check the test could pass in a locale that uses a full stop and prove nothing.
    ASSERT_EQ(point, ",") << "the locale in use has no decimal comma";
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(written, "[1.5,\"x\"]");
}

struct ReasonCase {
    const char* what;
    std::string input;
    ParseFailureReason reason;
    // Counted in bytes from 0 at the start of the input, including a byte-order mark, which is why
    // a text of only that mark fails at 3.
    std::size_t offset;
};

const std::vector<ReasonCase> kReasonCases = {
    {"parses", "[1]", ParseFailureReason::None, 0},
    {"empty", "", ParseFailureReason::UnexpectedEnd, 0},
    {"only a byte-order mark", "\xEF\xBB\xBF", ParseFailureReason::UnexpectedEnd, 3},
    {"unclosed array", "[1, 2", ParseFailureReason::UnexpectedEnd, 5},
    {"object ends after a name", "{\"a\"", ParseFailureReason::UnexpectedEnd, 4},
    {"object ends before a name", "{\"a\":1,", ParseFailureReason::UnexpectedEnd, 7},
    {"unexpected byte for a value", "[1, ?]", ParseFailureReason::UnexpectedCharacter, 4},
    {"leading comma", "[,1]", ParseFailureReason::UnexpectedCharacter, 1},
    {"unquoted name", "{a:1}", ParseFailureReason::UnexpectedCharacter, 1},
    {"no colon", "{\"a\" 1}", ParseFailureReason::UnexpectedCharacter, 5},
    {"literal prefix in array", "[nullx]", ParseFailureReason::UnexpectedCharacter, 5},
    {"capitalised literal", "[True]", ParseFailureReason::UnexpectedCharacter, 1},
    {"literal cut short", "[nul]", ParseFailureReason::BadLiteral, 1},
    {"sign alone", "[-]", ParseFailureReason::BadNumber, 2},
    {"point without digits", "[1.]", ParseFailureReason::BadNumber, 3},
    {"exponent without digits", "[1e+]", ParseFailureReason::BadNumber, 4},
    {"overflow", "[0, 1e4933]", ParseFailureReason::NumberOutOfRange, 4},
    {"exponent of 5000", "{\"n\":0e5000}", ParseFailureReason::NumberOutOfRange, 5},
    {"unterminated string", "[\"abc", ParseFailureReason::UnterminatedString, 1},
    {"escaped closing quote", "[\"abc\\\"]", ParseFailureReason::UnterminatedString, 1},
    {"bad \\u escape", "[\"ab\\u12zz\"]", ParseFailureReason::BadUnicodeEscape, 4},
    {"\\u at the end", "[\"\\u\"]", ParseFailureReason::BadUnicodeEscape, 2},
    {"too deep", std::string(513, '[') + std::string(513, ']'), ParseFailureReason::TooDeep, 512},
    {"too deep in an object", "{\"a\":" + std::string(512, '['), ParseFailureReason::TooDeep, 516},
};

TEST(ParseWithReason, SaysWhyAndWhereTheTextFails) {
    for (const ReasonCase& c : kReasonCases) {
        SCOPED_TRACE(c.what);
        const ParseResult result = parse_with_reason(c.input);
        EXPECT_EQ(result.failure, (ParseFailure{c.reason, c.offset}));
        // A tree and a failure exclude each other: one is present exactly when the other is not.
        EXPECT_EQ(result.tree == nullptr, c.reason != ParseFailureReason::None);
        EXPECT_EQ(TsxJSON::ParseText(c.input) == nullptr, c.reason != ParseFailureReason::None);
    }
}

TEST(ParseWithReason, DescribesTheFailureForMessages) {
    // The limit is spelt out in this text and in the depth entries of kReasonCases, so changing
    // kMaxNestingDepth means changing them as well.
    EXPECT_EQ(describe({ParseFailureReason::TooDeep, 512}), "nesting deeper than 512 levels at byte 512");
    EXPECT_EQ(describe({ParseFailureReason::NumberOutOfRange, 4}), "number out of range at byte 4");
}

}  // namespace
}  // namespace nettoyer
