// The projection against the full tree it stands for: on every text below
// both ways of cleaning must end the same and leave the same bytes.
#include "session/SessionProjection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "json/uSxJSON.h"
#include "tests/support/CleaningPaths.h"
#include "tests/support/GeneratedSession.h"

namespace nettoyer {
namespace {

using test_support::cleaning_paths_differ;
using test_support::TempDir;

// A text with the end that project_session must report for it. No expected output is stored: that
// comes from comparing both ways of cleaning, so a new corner needs only a label, a text and an
// end.
struct Corner {
    const char* what;
    std::string text;
    ProjectionEnd end;
};

// nested(2, "x") gives "[[x]]", and a depth of 0 gives `inside` alone. The depth must not be
// negative, as the cast would turn it into a huge count.
std::string nested(int depth, const std::string& inside) {
    return std::string(static_cast<std::size_t>(depth), '[') + inside + std::string(static_cast<std::size_t>(depth), ']');
}

// Puts the given tabs into a whole session that also has members to drop, "selected" in the window
// and "other" in the root. A tab here is the fifth level of nesting, after root, window list,
// window and tab list; the depth corners count on that.
std::string session_with_tabs(const std::string& tabs) {
    return "{\"version\":1,\"windows\":[{\"tabs\":[" + tabs + "],\"selected\":1}],\"other\":{\"x\":[1,2]}}";
}

// The nesting corners meet at 512 levels. A root member starts below one level, so 511 lists reach
// 1 + 511 = 512 and pass while 512 do not; a tab's member starts below five, so 507 pass and 508
// fail. Changing the shape in session_with_tabs shifts these numbers. A label such as "U A B gives
// B A" tells the order of the tabs kept, but what is tested is that both ways of cleaning agree.
const std::vector<Corner> kCorners = {
    {"the specified whole run",
     "{\"version\":[\"x\",1],\"windows\":[{\"tabs\":[{\"id\":1,\"pinned\":true},{\"id\":2},{\"id\":3,\"pinned\":false}],"
     "\"selected\":1}],\"other\":1,\"global\":{}}",
     ProjectionEnd::Cleaned},
    {"kept members in their order among others",
     "{\"a\":1,\"windows\":[],\"version\":2,\"b\":3,\"c\":4,\"global\":5}", ProjectionEnd::Cleaned},
    {"only windows", "{\"windows\":[]}", ProjectionEnd::Cleaned},
    {"repeated name before windows", "{\"a\":1,\"a\":2,\"windows\":[{\"tabs\":[]}]}", ProjectionEnd::RepeatedRootName},
    {"repeated windows", "{\"windows\":[{\"tabs\":[1]}],\"windows\":[2]}", ProjectionEnd::RepeatedRootName},
    {"repeated after windows", "{\"windows\":[],\"x\":1,\"version\":1,\"x\":2}", ProjectionEnd::RepeatedRootName},
    {"repeated by an escape", "{\"a\":1,\"\\u0061\":2,\"windows\":[]}", ProjectionEnd::RepeatedRootName},
    {"kept name written with escapes", "{\"\\u0077indows\":[{\"t\\u0061bs\":[{\"\\u0070inned\":true}]}]}",
     ProjectionEnd::Cleaned},
    {"names differing in case", "{\"Windows\":[],\"windows\":[{\"Tabs\":1,\"tabs\":[{\"Pinned\":true}]}]}",
     ProjectionEnd::Cleaned},
    {"invalid bytes in names become U+FFFD", "{\"\xFF\":1,\"\xFE\":2,\"windows\":[{\"\xFF\":3}]}",
     ProjectionEnd::RepeatedRootName},
    {"no windows", "{\"version\":1}", ProjectionEnd::NoWindows},
    {"windows an object", "{\"windows\":{\"tabs\":[]}}", ProjectionEnd::NoWindows},
    {"windows a string", "{\"windows\":\"x\"}", ProjectionEnd::NoWindows},
    {"windows a number", "{\"windows\":1}", ProjectionEnd::NoWindows},
    {"root a list", "[{\"windows\":[]}]", ProjectionEnd::NotAnObject},
    {"root a number then junk", "1 xyz", ProjectionEnd::NotAnObject},
    {"empty text", "", ProjectionEnd::NotParsed},
    {"not JSON", "{\"windows\":", ProjectionEnd::NotParsed},
    {"text after the root", "{\"windows\":[]}} trailing", ProjectionEnd::Cleaned},
    {"window members other than tabs go", "{\"windows\":[{\"a\":1,\"tabs\":[],\"b\":[{}]}]}", ProjectionEnd::Cleaned},
    {"window without tabs", "{\"windows\":[{\"a\":1}]}", ProjectionEnd::Cleaned},
    {"non-object windows stay", "{\"windows\":[1,\"s\",[{\"tabs\":[]}],null,true,{}]}", ProjectionEnd::Cleaned},
    {"tabs an object", "{\"windows\":[{\"tabs\":{\"pinned\":false,\"x\":[1]}}]}", ProjectionEnd::Cleaned},
    {"tabs a string", "{\"windows\":[{\"tabs\":\"none\"}]}", ProjectionEnd::Cleaned},
    {"repeated tabs", "{\"windows\":[{\"tabs\":[{\"pinned\":true,\"n\":1},{}],\"x\":0,\"tabs\":[{},{\"pinned\":true}]}]}",
     ProjectionEnd::Cleaned},
    {"non-object tabs stay", session_with_tabs("1,\"s\",null,[{\"pinned\":false}],false"), ProjectionEnd::Cleaned},
    {"U A B gives B A", session_with_tabs("{\"u\":0},{\"a\":1,\"pinned\":true},{\"b\":2,\"pinned\":true}"),
     ProjectionEnd::Cleaned},
    {"A U B V gives A B",
     session_with_tabs("{\"a\":1,\"pinned\":true},{\"u\":0},{\"b\":2,\"pinned\":true},{\"v\":0}"),
     ProjectionEnd::Cleaned},
    {"A B U V gives A B",
     session_with_tabs("{\"a\":1,\"pinned\":true},{\"b\":2,\"pinned\":true},{\"u\":0},{\"v\":0}"),
     ProjectionEnd::Cleaned},
    {"many removals reorder", session_with_tabs("{\"pinned\":true,\"i\":0},{},{\"pinned\":true,\"i\":2},{},{},"
                                                "{\"pinned\":true,\"i\":5},7,{},{\"pinned\":true,\"i\":9},{}"),
     ProjectionEnd::Cleaned},
    {"first pinned decides, true", session_with_tabs("{\"pinned\":true,\"pinned\":false}"), ProjectionEnd::Cleaned},
    {"first pinned decides, false", session_with_tabs("{\"pinned\":false,\"pinned\":true}"), ProjectionEnd::Cleaned},
    {"first pinned decides over a later number", session_with_tabs("{\"pinned\":false,\"pinned\":1}"),
     ProjectionEnd::Cleaned},
    // A tab after a kept one is built as it is read, then let go if not kept.
    {"after a kept tab, those not kept go",
     session_with_tabs("{\"pinned\":true},{\"pinned\":false,\"e\":[1]},{\"u\":0},{\"pinned\":true},7,{}"),
     ProjectionEnd::Cleaned},
    {"after a kept tab, the first pinned decides",
     session_with_tabs("{\"pinned\":true},{\"pinned\":false,\"pinned\":1},{\"pinned\":true},{\"pinned\":true,\"pinned\":0}"),
     ProjectionEnd::Cleaned},
    {"after a kept tab, a bad pinned stops", session_with_tabs("{\"pinned\":true},{\"pinned\":\"x\"}"),
     ProjectionEnd::PinnedNotBoolean},
    {"after a kept tab, a failing tab", session_with_tabs("{\"pinned\":true},{\"x\":[1 ?]}"), ProjectionEnd::NotParsed},
    {"pinned a number", session_with_tabs("{\"pinned\":1}"), ProjectionEnd::PinnedNotBoolean},
    {"pinned the string true", session_with_tabs("{\"pinned\":\"true\"}"), ProjectionEnd::PinnedNotBoolean},
    {"pinned null", session_with_tabs("{\"pinned\":null}"), ProjectionEnd::PinnedNotBoolean},
    {"pinned a list", session_with_tabs("{\"pinned\":[true]}"), ProjectionEnd::PinnedNotBoolean},
    {"pinned an object", session_with_tabs("{\"pinned\":{}}"), ProjectionEnd::PinnedNotBoolean},
    {"bad pinned in a later window", "{\"windows\":[{\"tabs\":[{\"pinned\":true}]},{\"tabs\":[{\"pinned\":0}]}]}",
     ProjectionEnd::PinnedNotBoolean},
    {"the failing tab: first window, last tab list, last tab",
     "{\"windows\":[{\"tabs\":[{}]},{\"tabs\":[{\"pinned\":1},{\"pinned\":\"x\"},{}],\"x\":0,"
     "\"tabs\":[{\"pinned\":null},{\"pinned\":[]},{\"pinned\":true}]},{\"tabs\":[{\"pinned\":{}}]}]}",
     ProjectionEnd::PinnedNotBoolean},
    {"bad pinned but the text fails later", session_with_tabs("{\"pinned\":0}") + "", ProjectionEnd::PinnedNotBoolean},
    {"bad pinned then a failing text", "{\"windows\":[{\"tabs\":[{\"pinned\":0}]}],\"x\":[1,}",
     ProjectionEnd::NotParsed},
    {"nested pinned does not count", session_with_tabs("{\"x\":{\"pinned\":true}}"), ProjectionEnd::Cleaned},
    {"failure in a skipped member", "{\"windows\":[],\"other\":[1 x]}", ProjectionEnd::NotParsed},
    {"failure in a skipped tab", session_with_tabs("{\"entries\":[\"\\u12zz\"]}"), ProjectionEnd::NotParsed},
    {"number out of range in a skipped tab", session_with_tabs("{\"n\":1e5000}"), ProjectionEnd::NotParsed},
    {"overflowing number in a skipped member", "{\"windows\":[],\"n\":1e4933}", ProjectionEnd::NotParsed},
    {"long number in a skipped member", "{\"windows\":[],\"n\":" + std::string(4950, '9') + "}",
     ProjectionEnd::NotParsed},
    {"long number in range", "{\"windows\":[],\"n\":" + std::string(4900, '9') + ".5}", ProjectionEnd::Cleaned},
    {"unterminated string in a skipped window member", "{\"windows\":[{\"x\":\"abc}]}", ProjectionEnd::NotParsed},
    {"lenient grammar in skipped parts",
     "\xEF\xBB\xBF{\x01\"windows\"\t:[{\"tabs\":[{\"pinned\":true,\"s\":\"a\\qb\\'\"}{\"x\":[1 2,]}]\"y\":nullx}],}",
     ProjectionEnd::NotParsed},
    {"lenient grammar accepted", "{\"windows\":[{\"tabs\":[{\"pinned\":true \"s\":\"a\\qb\\'\\u41\"} {\"x\":[1 2,]},]}]}",
     ProjectionEnd::Cleaned},
    {"nesting at the limit in a skipped member", "{\"windows\":[],\"deep\":" + nested(511, "") + "}",
     ProjectionEnd::Cleaned},
    {"nesting past the limit in a skipped member", "{\"windows\":[],\"deep\":" + nested(512, "") + "}",
     ProjectionEnd::NotParsed},
    {"nesting past the limit in a skipped tab", session_with_tabs("{\"e\":" + nested(508, "") + "}"),
     ProjectionEnd::NotParsed},
    {"nesting at the limit in a kept tab", session_with_tabs("{\"pinned\":true,\"e\":" + nested(507, "") + "}"),
     ProjectionEnd::Cleaned},
    {"nesting past the limit in a kept tab", session_with_tabs("{\"pinned\":true,\"e\":" + nested(508, "") + "}"),
     ProjectionEnd::NotParsed},
    {"version and global kept whole", "{\"global\":{\"a\":[1,{\"b\":\"\\u00e9\"}]},\"windows\":[],\"version\":-0}",
     ProjectionEnd::Cleaned},
};

class SessionProjectionTest : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(SessionProjectionTest, CornerCasesEndAsTheFullTreeDoes) {
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(c.what);
        // The end is checked apart from the comparison, because both ways could agree on a text
        // that ends for another reason than the one its corner is there to show.
        EXPECT_EQ(project_session(c.text).end, c.end);
        // An empty string means no difference; otherwise the returned text appears in the failure
        // message, under the corner's label.
        EXPECT_EQ(cleaning_paths_differ(dir_.path(), c.text), "");
    }
}

// In a tab that is scanned first and in one built as it is read.
TEST_F(SessionProjectionTest, FailsWhereParseTextFails) {
    // In the second text the pinned tab comes first, so the tab after it is built while it is
    // read; in the first nothing has been kept yet and the tab is only scanned. Both must report
    // the same reason and place.
    for (const std::string tabs : {"{\"x\":[1 ?]}", "{\"pinned\":true},{\"x\":[1 ?]}"}) {
        const std::string text = session_with_tabs(tabs);
        const SessionProjection projection = project_session(text);
        ASSERT_EQ(projection.end, ProjectionEnd::NotParsed) << tabs;
        // Each text holds a single '?', so its offset is exactly where parsing must stop, and no
        // position has to be counted by hand.
        EXPECT_EQ(projection.failure, (ParseFailure{ParseFailureReason::UnexpectedCharacter, text.find('?')})) << tabs;
    }
}

using test_support::generated_session;

TEST_F(SessionProjectionTest, GeneratedSessionsCleanAsTheFullTreeDoes) {
    // The largest request, 5000000, is still under the 5242880 bytes that a run loads by default,
    // so the session is not turned away for its length.
    const struct {
        const char* size;
        int seed;
        int windows;
    } cases[] = {{"8KiB", 1, 1}, {"64KiB", 2, 2}, {"300KiB", 3, 3}, {"1MiB", 4, 2}, {"5000000", 5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " seed " + std::to_string(c.seed));
        const std::string text = generated_session(c.size, c.seed, c.windows);
        // An empty text stands for a generator that gave nothing. Without this check the case
        // would fail as a parse error and hide the real cause.
        ASSERT_FALSE(text.empty()) << "the session generator did not run";
        EXPECT_EQ(project_session(text).end, ProjectionEnd::Cleaned);
        EXPECT_EQ(cleaning_paths_differ(dir_.path(), text), "");
    }
}

// Random edits of a real-shaped session, most of them at or near the names
// the cleaning looks for and the values that follow them.
class Mutator {
public:
    // The offsets are looked up in base_, not in `base`, which has been moved from by then. Each
    // one points at the opening quote of a name, and searching on from at + 1 finds every
    // occurrence. Those of "pinned" go into both lists.
    Mutator(std::string base, unsigned seed) : base_(std::move(base)), random_(seed) {
        for (const char* name : {"\"windows\"", "\"tabs\"", "\"pinned\"", "\"version\"", "\"global\""}) {
            for (std::size_t at = base_.find(name); at != std::string::npos; at = base_.find(name, at + 1))
                hot_.push_back(at);
        }
        for (std::size_t at = base_.find("\"pinned\""); at != std::string::npos; at = base_.find("\"pinned\"", at + 1))
            pinned_.push_back(at);
    }

    // Starts from the unchanged base every time, so edits do not pile up from one text to the
    // next; each text gets one to four. The random state does carry on, so a given text is reached
    // again only with the same seed and the same number of calls before it.
    std::string Next() {
        std::string text = base_;
        const int edits = 1 + Pick(4);
        // An edit can erase the last characters, and Place needs a text that is not empty: Pick(0)
        // would ask for the range 0 to -1.
        for (int e = 0; e < edits && !text.empty(); ++e) Edit(text);
        return text;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Where a name the cleaning reads begins; "pinned", the most telling,
    // half of the time.
    std::size_t Hot() {
        // Callers must see to it that hot_ is not empty. "pinned" can also come out of hot_, which
        // lists it too, and hot_ serves alone when the base has no "pinned".
        const std::vector<std::size_t>& from = pinned_.empty() || Pick(2) == 0 ? hot_ : pinned_;
        return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))];
    }

    std::size_t Place(const std::string& text) {
        // One edit in four falls anywhere in the text, as does every edit when the base holds none
        // of the names.
        if (hot_.empty() || Pick(4) == 0) return static_cast<std::size_t>(Pick(static_cast<int>(text.size())));
        // Up to 23 bytes past the opening quote covers the name, the colon and the start of the
        // value. The offsets were taken in the base and drift once an earlier edit has changed the
        // length; the minimum keeps the place inside the text.
        return std::min(Hot() + Pick(24), text.size() - 1);
    }

    void Edit(std::string& text) {
        static const std::vector<std::string> kPieces = {
            "{", "}", "[", "]", ",", ":", "\"", "\\", " ", "true", "false", "null", "1", "1e5000", "\"true\"",
            "[]", "{}", "\"pinned\":", "\"tabs\":", "\"windows\":", "\"\\u0070inned\":", "\"pinned\":true,",
            "\"pinned\":1,", "\"tabs\":[],", "\xFF", "\\u12", "x", "-", "."};
        static const std::vector<std::string> kRootMembers = {"\"version\":2,", "\"x\":1,\"x\":2,", "\"windows\":[],",
                                                             "\"global\":{},", "\"\\u0076ersion\":0,"};
        const std::size_t at = Place(text);
        switch (Pick(6)) {
            // Any byte value can come up, zero and invalid UTF-8 included.
            case 0: text[at] = static_cast<char>(Pick(256)); break;
            case 1: text.erase(at, 1 + Pick(8)); break;
            case 2: text.insert(at, kPieces[static_cast<std::size_t>(Pick(static_cast<int>(kPieces.size())))]); break;
            case 3: {  // a slice repeated: members and tabs twice
                // The slice is cut off at the end of the text and is at least one byte long.
                // substr makes a copy, so the insertion does not read from the string it is
                // changing.
                const std::size_t length = std::min<std::size_t>(1 + Pick(200), text.size() - at);
                text.insert(at, text.substr(at, length));
                break;
            }
            case 4:  // a member at the head of the root
                text.insert(std::min<std::size_t>(1, text.size()),
                            kRootMembers[static_cast<std::size_t>(Pick(static_cast<int>(kRootMembers.size())))]);
                break;
            default: {  // the value after a name the cleaning reads replaced
                // The search starts at a name's own offset, so it finds the colon behind that
                // name. An offset that now lies past the end finds nothing, and the text is left
                // as it is.
                const std::size_t colon = text.find(':', hot_.empty() ? at : Hot());
                if (colon == std::string::npos) break;
                // The value is taken to end at the next ',', '}' or ']'. For "pinned":true, that
                // is the whole value, four characters. For "tabs":[{"id":1,"x":2}] only [{"id":1
                // is replaced, which leaves the brackets unbalanced and gives a text that fails to
                // parse.
                const std::size_t end = text.find_first_of(",}]", colon);
                // If no such character follows, nothing is removed and the piece is only inserted
                // after the colon.
                text.replace(colon + 1, end == std::string::npos ? 0 : end - colon - 1,
                             kPieces[static_cast<std::size_t>(Pick(static_cast<int>(kPieces.size())))]);
            }
        }
    }

    std::string base_;
    std::mt19937 random_;
    // Offsets into base_, not into the text being edited.
    std::vector<std::size_t> hot_;
    std::vector<std::size_t> pinned_;
};

TEST_F(SessionProjectionTest, MutatedSessionsCleanAsTheFullTreeDoes) {
    const std::string base = generated_session("12KiB", 11, 2);
    ASSERT_FALSE(base.empty()) << "the session generator did not run";
    Mutator mutator(base, 20261224);
    // One counter for each ProjectionEnd, indexed by its number. The enum's values must stay below
    // 7, or the count below would write outside the array.
    int ends[7] = {};
    for (int i = 0; i < 1500; ++i) {
        const std::string text = mutator.Next();
        ++ends[static_cast<int>(project_session(text).end)];
        const std::string difference = cleaning_paths_differ(dir_.path(), text);
        // Stops at the first difference. The seeds are fixed, so the number in the message is
        // enough to find the text again: it is the one from call i + 1 of Next.
        ASSERT_EQ(difference, "") << "mutation " << i;
    }
    // The edits reach the ways a run ends inside a session, not only
    // failures to parse (a root that is no object is left to the table).
    for (const ProjectionEnd end : {ProjectionEnd::Cleaned, ProjectionEnd::NotParsed, ProjectionEnd::NoWindows,
                                    ProjectionEnd::PinnedNotBoolean, ProjectionEnd::RepeatedRootName})
        EXPECT_GE(ends[static_cast<int>(end)], 10) << "few mutations ended as " << static_cast<int>(end);
}

// Both walkers agree under `rules` on a generated session (which holds a
// "session" member that the rules keep) and on `mutations` edits of it.
void walkers_agree_on_generated_sessions(const CleaningRules& rules, int seed, unsigned edits_seed,
                                         int mutations) {
    const std::string base = generated_session("64KiB", seed, 2);
    ASSERT_FALSE(base.empty()) << "the session generator did not run";
    const SessionProjection generated = project_session(base, rules);
    // Must stop the helper here, since the next line reads the document. An assertion returns only
    // from this function, and the calling test goes on.
    ASSERT_EQ(generated.end, ProjectionEnd::Cleaned);
    // Without a "session" member in the result the walkers could agree without either having kept
    // one, and the comparisons below would say nothing about it.
    EXPECT_NE(generated.document->OldGetField(u"session"), nullptr);
    EXPECT_EQ(test_support::walkers_differ(base, rules), "");
    // Takes a copy of base, so the text compared above and the one that is edited are the same.
    // The seed of the edits is separate from the seed of the session.
    Mutator mutator(base, edits_seed);
    for (int i = 0; i < mutations; ++i) {
        ASSERT_EQ(test_support::walkers_differ(mutator.Next(), rules), "") << "mutation " << i;
    }
}

// One more root member kept whole is one more name in the rules, and both
// walkers keep it: the texts above, generated sessions (which hold a
// "session" member) and edits of one, under the rules with "session" added.
TEST_F(SessionProjectionTest, AnAddedRootMemberIsKeptByBothWalkers) {
    const test_support::RulesKeepingAlso session(u"session");
    const CleaningRules rules = session.rules();
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(c.what);
        // c.end is not checked here: those ends were written down for the default rules, and this
        // test asks only that both walkers agree under the changed ones.
        EXPECT_EQ(test_support::walkers_differ(c.text, rules), "");
    }
    const std::string escaped = "{\"\\u0073ession\":{\"a\":[1]},\"x\":0,\"windows\":[]}";
    EXPECT_EQ(test_support::walkers_differ(escaped, rules), "");
    const SessionProjection projection = project_session(escaped, rules);
    ASSERT_EQ(projection.end, ProjectionEnd::Cleaned);
    // The exact text shows what agreement alone cannot: "session" is kept whole with its list, "x"
    // is gone, the order of the source stands, and the name is written without its escape.
    EXPECT_EQ(TsxJSON::GenerateText(projection.document.get()), R"({"session":{"a":[1]},"windows":[]})");

    walkers_agree_on_generated_sessions(rules, 12, 20261225, 500);
}

// The browser's rules build more of a window and of a tab than the
// export's (places, closed lists kept empty, tabs with form data) and
// change the windows' order rules: both walkers still agree, on the
// texts above, generated sessions and edits of one.
TEST_F(SessionProjectionTest, TheBrowsersRulesAreAppliedAlikeByBothWalkers) {
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(c.what);
        // As above, the ends in the table are left aside, and an empty string means that both
        // walkers gave the same result.
        EXPECT_EQ(test_support::walkers_differ(c.text, kBrowserRules), "");
    }
    walkers_agree_on_generated_sessions(kBrowserRules, 13, 20270105, 1000);
}

}  // namespace
}  // namespace nettoyer
