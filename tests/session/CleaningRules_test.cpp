// The browser's cleaning rules on small sessions: what a session the
// browser reads back keeps, by both ways of cleaning (the tree the parser
// built, and the projection), which must leave the same document.
#include "session/CleaningRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "json/uSxJSON.h"
#include "session/SessionProjection.h"
#include "session/SessionPruning.h"
#include "tests/support/CleaningPaths.h"

namespace nettoyer {
namespace {

// Short tabs: P(n) a pinned tab, U(n) an unpinned one.
#define P(n) R"({"pinned":true,"n":)" #n "}"
// Has no "pinned" at all, which counts as unpinned. The # turns the argument into text, so U(2) is
// {"n":2}, and the number shows in the results which tab was kept.
#define U(n) R"({"n":)" #n "}"
// The two lists a kept window must have, in the order they are added when both are missing. There
// is no comma at either end; each case writes the one it needs.
#define EMPTY R"("_closedTabs":[],"closedGroups":[])"

// Plain C strings, which the adjacent literals and the macros above join at compile time.
struct BrowserCase {
    const char* what;
    const char* input;
    // Compared as text, so the order of the members counts as well as their values.
    const char* cleaned;  // compact text under the browser's rules
};

// A few results are easy to misread. "selected" counts from 1: with tabs U1 P2 U3 P4, a selected
// of 4 becomes 2, as P4 is the second tab kept. If the selected tab goes, the member goes with it.
// A value that is no whole number means the first tab: 1.5 becomes 1 where that tab stays, and "2"
// is dropped where it goes. An empty closed list keeps its place, while one with entries is
// replaced by an empty list at the window's end.
const BrowserCase kCases[] = {
    {"pinned tabs keep their order",
     R"({"windows":[{"tabs":[)" P(1) "," U(2) "," P(3) "," U(4) "," P(5) R"(]}]})",
     R"({"windows":[{"tabs":[)" P(1) "," P(3) "," P(5) "]," EMPTY "}]}"},
    {"the root keeps the crash count, saved groups, and cookies beside a kept tab",
     R"({"_closedWindows":[{"tabs":[]}],"windows":[{"tabs":[)" P(1) R"(]}],"selectedWindow":1,)"
     R"("session":{"recentCrashes":4},"global":{},"cookies":[{"host":"h"}],"savedGroups":[{"id":"g"}],)"
     R"("version":["sessionrestore",1],"maxSplitViewId":0})",
     R"({"windows":[{"tabs":[)" P(1) "]," EMPTY R"(}],"session":{"recentCrashes":4},"global":{},)"
     R"("cookies":[{"host":"h"}],"savedGroups":[{"id":"g"}],"version":["sessionrestore",1]})"},
    {"no kept tab: no cookies, the saved groups and the crash count stay",
     R"({"windows":[{"tabs":[)" U(1) R"(]}],"cookies":[{"host":"h"}],"savedGroups":[],"session":{}})",
     R"({"windows":[],"savedGroups":[],"session":{}})"},
    {"saved groups are kept for good",
     R"({"windows":[],"savedGroups":[{"id":"a","removeAfterRestore":true,"tabs":[]},{"id":"b"},3]})",
     R"({"windows":[],"savedGroups":[{"id":"a","tabs":[]},{"id":"b"},3]})"},
    {"a restore page alone keeps no cookies",
     R"({"windows":[{"tabs":[{"formdata":{"url":"about:sessionrestore","id":{"sessionData":{"windows":[]}}}}]}],)"
     R"("cookies":[{"host":"h"}]})",
     R"({"windows":[{"tabs":[{"formdata":{"url":"about:sessionrestore","id":{"sessionData":{"windows":[]}}}}],)" EMPTY
     "}]}"},
    {"a window keeps its place and nothing else of its own",
     R"({"windows":[{"tabs":[)" P(1) R"(],"width":900,"height":700,"screenX":40,"screenY":-8,)"
     R"("sizemode":"maximized","sidebar":{"command":"b"},"busy":false,"groups":[{"id":"g"}],)"
     R"("chromeFlags":2,"zIndex":1,"extData":{"k":"v"},"splitViews":[]}]})",
     R"({"windows":[{"tabs":[)" P(1) R"(],"width":900,"height":700,"screenX":40,"screenY":-8,)"
     R"("sizemode":"maximized","sidebar":{"command":"b"},)" EMPTY "}]}"},
    {"closed tabs and groups go, their lists stay empty",
     R"({"windows":[{"_closedTabs":[{"state":{}}],"tabs":[)" P(1) R"(],"closedGroups":[]}]})",
     R"({"windows":[{"tabs":[)" P(1) R"(],"closedGroups":[],"_closedTabs":[]}]})"},
    {"closed lists that are no lists are replaced",
     R"({"windows":[{"tabs":[)" P(1) R"(],"_closedTabs":3,"closedGroups":{}}]})",
     R"({"windows":[{"tabs":[)" P(1) "]," EMPTY "}]}"},
    {"windows without a kept tab go, the others keep their order",
     R"({"windows":[{"tabs":[)" U(1) R"(],"width":1},{"tabs":[)" P(2) R"(]},7,{"width":3},{"tabs":[)" P(4) "," U(5)
     R"(]},{"tabs":{"a":1}}]})",
     R"({"windows":[{"tabs":[)" P(2) "]," EMPTY R"(},7,{"tabs":[)" P(4) "]," EMPTY "}]}"},
    {"selected moves with its tab",
     R"({"windows":[{"tabs":[)" U(1) "," P(2) "," U(3) "," P(4) R"(],"selected":4}]})",
     R"({"windows":[{"tabs":[)" P(2) "," P(4) R"(],"selected":2,)" EMPTY "}]}"},
    {"selected goes with its tab",
     R"({"windows":[{"selected":1,"tabs":[)" U(1) "," P(2) "]}]}",
     R"({"windows":[{"tabs":[)" P(2) "]," EMPTY "}]}"},
    {"no selected means the first tab, which moved",
     R"({"windows":[{"tabs":[)" P(1) "," U(2) "," P(3) "]}]}",
     R"({"windows":[{"tabs":[)" P(1) "," P(3) "]," EMPTY "}]}"},
    {"a selected that is no position means the first",
     R"({"windows":[{"tabs":[)" U(1) "," P(2) R"(],"selected":"2"},{"tabs":[)" P(3) "," P(4) R"(],"selected":1.5}]})",
     R"({"windows":[{"tabs":[)" P(2) "]," EMPTY R"(},{"tabs":[)" P(3) "," P(4) R"(],"selected":1,)" EMPTY "}]}"},
    {"of a repeated window member the last is kept",
     R"({"windows":[{"tabs":[)" P(1) R"(],"width":1,"tabs":[)" U(2) "," P(3) R"(],"width":2}]})",
     R"({"windows":[{"tabs":[)" P(3) R"(],"width":2,)" EMPTY "}]}"},
    {"elements of a tab list that are no tabs stay",
     R"({"windows":[{"tabs":[)" U(1) R"(,"s",)" P(2) ",null]}]}",
     R"({"windows":[{"tabs":["s",)" P(2) ",null]," EMPTY "}]}"},
    {"a tab with form data that is no restore page goes",
     R"({"windows":[{"tabs":[)" P(1) R"(,{"formdata":{"url":"https://x/","id":{"sessionData":{"windows":[]}}}}]}]})",
     R"({"windows":[{"tabs":[)" P(1) "]," EMPTY "}]}"},
    {"the restore page stays and the session in it is cleaned",
     R"({"windows":[{"tabs":[{"entries":[{"url":"about:sessionrestore"}],"formdata":{"url":"about:sessionrestore",)"
     R"("id":{"sessionData":{"windows":[{"tabs":[)" U(1) "," P(2) R"(],"zIndex":1}],"cookies":[],"_closedWindows":[],)"
     R"("session":{"recentCrashes":3}}}}}]}],"session":{"recentCrashes":4}})",
     R"({"windows":[{"tabs":[{"entries":[{"url":"about:sessionrestore"}],"formdata":{"url":"about:sessionrestore",)"
     R"("id":{"sessionData":{"windows":[{"tabs":[)" P(2) "]," EMPTY R"(}],"cookies":[],)"
     R"("session":{"recentCrashes":3}}}}}],)" EMPTY R"(}],"session":{"recentCrashes":4}})"},
    {"the welcome-back page too",
     R"({"windows":[{"tabs":[{"formdata":{"url":"about:welcomeback","id":{"sessionData":{"windows":[{"tabs":[)" U(1)
     R"(]}]}}}}]}]})",
     R"({"windows":[{"tabs":[{"formdata":{"url":"about:welcomeback","id":{"sessionData":{"windows":[]}}}}],)" EMPTY
     "}]}"},
    {"form data that holds no session is left as it is",
     R"({"windows":[{"tabs":[{"formdata":{"url":"about:sessionrestore","id":{"sessionData":"{\"windows\":[]}"}}},)"
     U(1) "]}]}",
     R"({"windows":[{"tabs":[{"formdata":{"url":"about:sessionrestore","id":{"sessionData":"{\"windows\":[]}"}}}],)"
     EMPTY "}]}"},
    {"a session inside whose pinned is no boolean is left whole",
     R"({"windows":[{"tabs":[{"formdata":{"url":"about:sessionrestore","id":{"sessionData":{"windows":[{"tabs":[)"
     U(1) R"(,{"pinned":1}],"zIndex":1}]}}}}]}]})",
     R"({"windows":[{"tabs":[{"formdata":{"url":"about:sessionrestore","id":{"sessionData":{"windows":[{"tabs":[)"
     U(1) R"(,{"pinned":1}],"zIndex":1}]}}}}],)" EMPTY "}]}"},
};

// Each case is cleaned by the projection and compared with its expected text, then both ways of
// cleaning are compared on the same input. Last, the result is cleaned again to show that it no
// longer changes.
TEST(BrowserRules, KeepWhatTheBrowserReadsBack) {
    for (const BrowserCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const SessionProjection projection = project_session(c.input, kBrowserRules);
        // An assertion, since the document is read next and only a session that was cleaned has
        // the one expected here.
        ASSERT_EQ(projection.end, ProjectionEnd::Cleaned);
        EXPECT_EQ(TsxJSON::GenerateText(projection.document.get()), c.cleaned);
        // An empty text means that the two ways agree; otherwise the text is printed with the
        // failure.
        EXPECT_EQ(test_support::walkers_differ(c.input, kBrowserRules), "");
        // A second clean finds nothing to change.
        const SessionProjection again = project_session(c.cleaned, kBrowserRules);
        ASSERT_EQ(again.end, ProjectionEnd::Cleaned);
        EXPECT_EQ(TsxJSON::GenerateText(again.document.get()), c.cleaned);
        const PruneCounts& n = again.counts;
        // None of the addends can be negative, as cleaning takes tabs away and adds none, so a sum
        // of 0 means that each one is 0. It also shows that the empty closed lists are not added a
        // second time.
        EXPECT_EQ(n.root_members_removed + n.window_members_removed + n.windows_removed + n.window_members_added +
                      n.tabs_before - n.tabs_after,
                  0);
    }
}

TEST(BrowserRules, CountWhatTheyChange) {
    // Three windows: the first loses U1 and zIndex, the second has no kept tab and goes, and the
    // third holds two restore pages. The session in the first page has a window with U4 and P5;
    // the second page has the number 7 where a session would be.
    const std::string text =
        R"({"x":1,"windows":[{"tabs":[)" U(1) "," P(2) R"(],"zIndex":1},{"tabs":[)" U(3) R"(]},)"
        R"({"tabs":[{"formdata":{"url":"about:sessionrestore","id":{"sessionData":{"windows":[{"tabs":[)" U(4) "," P(5)
        R"(]}]}}}},{"formdata":{"url":"about:sessionrestore","id":{"sessionData":7}}}]}]})";
    const SessionProjection projection = project_session(text, kBrowserRules);
    ASSERT_EQ(projection.end, ProjectionEnd::Cleaned);
    const PruneCounts& n = projection.counts;
    // The member "x".
    EXPECT_EQ(n.root_members_removed, 1);
    // Counts the outer windows alone; the one inside the restore page is not among them, unlike
    // the tabs below.
    EXPECT_EQ(n.windows, 3);
    EXPECT_EQ(n.windows_removed, 1);
    EXPECT_EQ(n.window_members_removed, 1);
    EXPECT_EQ(n.window_members_added, 6);   // two kept windows outside, one inside
    EXPECT_EQ(n.tabs_before, 7);            // five outside, two inside
    // P2, the two restore pages and P5 inside the first of them.
    EXPECT_EQ(n.tabs_after, 4);
    // P2 and P5: a restore page is kept without being pinned and does not count here.
    EXPECT_EQ(n.pinned_tabs, 2);
    // Only the page whose session was cleaned counts here. The one holding 7 stays in its window
    // untouched and is counted as left.
    EXPECT_EQ(n.restore_pages, 1);
    EXPECT_EQ(n.restore_pages_left, 1);
    EXPECT_EQ(test_support::walkers_differ(text, kBrowserRules), "");
}

// A "pinned" that is no boolean stops the browser's rules as the export's,
// naming the tab where it stood.
TEST(BrowserRules, StopAtAPinnedThatIsNoBoolean) {
    // The faulty tab comes after a window that is fine and after two tabs that cleaning would
    // drop, so a position counted among the kept tabs would differ from the one expected.
    const std::string text = R"({"windows":[{"tabs":[)" P(1) R"(]},{"tabs":[)" U(2) "," U(3) R"(,{"pinned":"yes"}]}]})";
    const SessionProjection projection = project_session(text, kBrowserRules);
    // Must hold before pinned_fault is read, as the checks below dereference it.
    ASSERT_EQ(projection.end, ProjectionEnd::PinnedNotBoolean);
    // Both positions count from 0 in the session as it was read: the second window and its third
    // tab.
    EXPECT_EQ(projection.pinned_fault->window, 1);
    EXPECT_EQ(projection.pinned_fault->tab, 2);
    EXPECT_EQ(projection.pinned_fault->kind, jsString);
    // Both ways of cleaning have to stop at this input alike, not only the projection checked
    // above.
    EXPECT_EQ(test_support::walkers_differ(text, kBrowserRules), "");
}

}  // namespace
}  // namespace nettoyer
