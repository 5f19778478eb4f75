// The strict reading: the public JSON parsing test suite's valid texts pass
// and its invalid ones are refused, and each departure the lenient parser
// lets in is named, at its byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "json/JsonParser.h"
#include "json/JsonText.h"
#include "json/StrictGrammar.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

using Kind = StrictDepartureKind;

TEST(StrictGrammar, TheSuitesValidTextsPassAndItsInvalidOnesAreRefused) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(NETTOYER_JSON_SUITE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("i_")) continue;  // left to the reader by the RFC
        SCOPED_TRACE(name);
        const std::optional<StrictDeparture> departure = strict_departure(test_support::read_file(entry.path()));
        // With the i_ files skipped, a file must be refused exactly when its name starts with n_.
        // A file under any other name is expected to pass.
        EXPECT_EQ(departure.has_value(), name.starts_with("n_"));
        ++read;
    }
    // An empty or nearly empty directory would let the loop pass without checking much, so a
    // minimum number of files must have been read.
    EXPECT_GT(read, 250);
}

// Offsets count bytes from 0. A missing comma is reported where the next item starts, 3 in "[1
// 2]", but a trailing one at the comma itself, 4 in "[1,2,]". A bad number is reported at its
// first byte, a bad escape at its backslash, and an unexpected end at the length of the text.
TEST(StrictGrammar, NamesEachDepartureAtItsByte) {
    const struct {
        std::string text;
        std::optional<StrictDeparture> departure;
    } cases[] = {
        {" {\"a\":[1,2.5e-3,-0,true,false,null,\"\\u00e9\\n\xC3\xA9\"]} \r\n", std::nullopt},
        {R"({"a":1,"a":2})", std::nullopt},  // duplicate names are no departure
        {"\xEF\xBB\xBF{}", StrictDeparture{Kind::ByteOrderMark, 0}},
        {"", StrictDeparture{Kind::UnexpectedEnd, 0}},
        {"[1,", StrictDeparture{Kind::UnexpectedEnd, 3}},
        {"\"abc", StrictDeparture{Kind::UnexpectedEnd, 4}},
        {"{} x", StrictDeparture{Kind::TextAfterTheDocument, 3}},
        {"{}{}", StrictDeparture{Kind::TextAfterTheDocument, 2}},
        {"[1 2]", StrictDeparture{Kind::MissingComma, 3}},
        {"{\"a\":1 \"b\":2}", StrictDeparture{Kind::MissingComma, 7}},
        {"[1,2,]", StrictDeparture{Kind::TrailingComma, 4}},
        {"{\"a\":1, }", StrictDeparture{Kind::TrailingComma, 6}},
        {"[,1]", StrictDeparture{Kind::UnexpectedCharacter, 1}},
        {"\f[]", StrictDeparture{Kind::UnexpectedCharacter, 0}},
        {"[nul]", StrictDeparture{Kind::BadLiteral, 1}},
        {"[truex]", StrictDeparture{Kind::UnexpectedCharacter, 5}},
        {"[+1]", StrictDeparture{Kind::BadNumber, 1}},
        {"[007]", StrictDeparture{Kind::BadNumber, 1}},
        {"[-]", StrictDeparture{Kind::BadNumber, 1}},
        {"[1.]", StrictDeparture{Kind::BadNumber, 1}},
        {"[1e+]", StrictDeparture{Kind::BadNumber, 1}},
        {"[\"\\'\"]", StrictDeparture{Kind::BadEscape, 2}},
        {"[\"\\u12\"]", StrictDeparture{Kind::BadEscape, 2}},
        {"[\"a\tb\"]", StrictDeparture{Kind::RawControlCharacter, 3}},
        {"[\"\xC3\"]", StrictDeparture{Kind::IllFormedUtf8, 2}},
        {"[\"\xC0\xAF\"]", StrictDeparture{Kind::IllFormedUtf8, 2}},      // overlong
        {"[\"\xED\xA0\x80\"]", StrictDeparture{Kind::IllFormedUtf8, 2}},  // a surrogate
        {"{'a':1}", StrictDeparture{Kind::UnexpectedCharacter, 1}},
        {std::string(100000, '[') + std::string(100000, ']'), std::nullopt},  // depth costs no stack
    };
    for (const auto& c : cases) {
        // The trace is cut to 40 bytes because the deeply nested row is 200,000 bytes long.
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::optional<StrictDeparture> found = strict_departure(c.text);
        // This must be an ASSERT: the comparisons below read c.departure whenever something was
        // found, which is valid only once both are known to agree on having a value.
        ASSERT_EQ(found.has_value(), c.departure.has_value()) << (found ? describe(*found) : "");
        if (found) {
            EXPECT_EQ(found->kind, c.departure->kind) << describe(*found);
            EXPECT_EQ(found->offset, c.departure->offset) << describe(*found);
        }
    }
    // The offset appears in the message as it is stored, counted from 0.
    EXPECT_EQ(describe({Kind::TrailingComma, 7}), "a trailing comma at byte 7");
}

// A text said to parse is one the parser takes: the json command writes it
// without checking it again. The cases at the parser's limits are said not
// to parse even where the parser takes them.
TEST(StrictGrammar, SaysTheParserTakesAStrictTextOnlyWithinItsLimits) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {R"({"a":[1,-2.5,"x",true,null]})", true},
        {nested(kMaxNestingDepth), true},
        {nested(kMaxNestingDepth + 1), false},
        {"[1e2]", false},
        {"[" + std::string(4900, '7') + "]", true},
        {"[" + std::string(4901, '7') + "]", false},
        {"[" + std::string(6000, '7') + "]", false},  // out of range
        {"[1,]", false},                              // lenient only
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(read_strictly(c.text).parses, c.parses);
    }
    for (const auto& entry : std::filesystem::directory_iterator(NETTOYER_JSON_SUITE_DIR)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = test_support::read_file(entry.path());
        if (read_strictly(text).parses) {
            EXPECT_NE(parse_with_reason(text).tree, nullptr);
        }
    }
}

}  // namespace
}  // namespace nettoyer
