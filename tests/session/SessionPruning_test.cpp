#include "session/SessionPruning.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "json/uSxJSON.h"

namespace nettoyer {
namespace {

std::unique_ptr<TsxJSONobject> parse_object(const std::string& text) {
    std::unique_ptr<TsxJSONbase> root = TsxJSON::ParseText(text);
    // The kind must be checked before the cast below; on this null return root still owns any
    // parsed tree and frees it.
    if (root == nullptr || root->SelfType() != jsObject) return nullptr;
    return std::unique_ptr<TsxJSONobject>(static_cast<TsxJSONobject*>(root.release()));
}

struct PruneCase {
    const char* what;
    const char* input;
    const char* cleaned;  // compact text after pruning; nullptr: no windows list
};

// The expected orders follow a walk from the last tab to the first, where the last tab fills the
// gap of a removed one. In "tabs of every kind", removing {} at 2 moves null there, then removing
// the tab at 1 moves [] there. A forward walk would leave null before [].
const PruneCase kCases[] = {
    {"kept root names keep their order", R"({"x":1,"windows":[],"version":2,"y":3,"z":4,"global":5})",
     R"({"windows":[],"version":2,"global":5})"},
    {"windows alone", R"({"a":1,"windows":[],"b":2})", R"({"windows":[]})"},
    {"no windows", R"({"version":1,"global":{}})", nullptr},
    {"windows an object", R"({"windows":{"tabs":[]}})", nullptr},
    {"windows a string", R"({"windows":"[]"})", nullptr},
    {"windows a number", R"({"windows":3})", nullptr},
    {"a window without tabs ends empty", R"({"windows":[{"a":1,"b":[1]}]})", R"({"windows":[{}]})"},
    {"windows that are not objects stay", R"({"windows":[1,"s",[{"pinned":false}],null]})",
     R"({"windows":[1,"s",[{"pinned":false}],null]})"},
    {"tabs that are not a list stay", R"({"windows":[{"tabs":{"a":1},"x":1},{"y":2,"tabs":"t"}]})",
     R"({"windows":[{"tabs":{"a":1}},{"tabs":"t"}]})"},
    {"tabs of every kind",
     R"({"windows":[{"tabs":[{"pinned":true,"a":{"b":1}},{"pinned":false},{},"s",3,[],null]}]})",
     R"({"windows":[{"tabs":[{"pinned":true,"a":{"b":1}},[],null,"s",3]}]})"},
    {"unpinned first: the last tab moves into its place",
     R"({"windows":[{"tabs":[{"id":"U"},{"id":"A","pinned":true},{"id":"B","pinned":true}]}]})",
     R"({"windows":[{"tabs":[{"id":"B","pinned":true},{"id":"A","pinned":true}]}]})"},
    {"alternating",
     R"({"windows":[{"tabs":[{"id":"A","pinned":true},{"id":"U"},{"id":"B","pinned":true},{"id":"V"}]}]})",
     R"({"windows":[{"tabs":[{"id":"A","pinned":true},{"id":"B","pinned":true}]}]})"},
    {"pinned first",
     R"({"windows":[{"tabs":[{"id":"A","pinned":true},{"id":"B","pinned":true},{"id":"U"},{"id":"V"}]}]})",
     R"({"windows":[{"tabs":[{"id":"A","pinned":true},{"id":"B","pinned":true}]}]})"},
    {"names differing in case are other names",
     R"({"Windows":[],"windows":[{"Tabs":[],"tabs":[{"Pinned":true},{"pinned":true}]}],"VERSION":1})",
     R"({"windows":[{"tabs":[{"pinned":true}]}]})"},
};

TEST(SessionPruning, AppliesTheCleaningRules) {
    for (const PruneCase& c : kCases) {
        SCOPED_TRACE(c.what);
        auto root = parse_object(c.input);
        ASSERT_NE(root, nullptr);
        const PruneResult result = prune_session(*root).result;
        // Without a windows list only the result is compared, not the tree that remains.
        if (c.cleaned == nullptr) {
            EXPECT_EQ(result, PruneResult::NoWindows);
        } else {
            EXPECT_EQ(result, PruneResult::Pruned);
            // Comparing generated text makes the order of members and tabs part of the
            // expectation.
            EXPECT_EQ(TsxJSON::GenerateText(root.get()), c.cleaned);
        }
    }
}

TEST(SessionPruning, PinnedOfAnotherKindStopsTheRules) {
    for (const char* flag : {"1", R"("true")", "null", "[]", "{}"}) {
        SCOPED_TRACE(flag);
        auto root = parse_object(std::string(R"({"windows":[{"tabs":[{"pinned":true},{"pinned":)") + flag + "}]}]}");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(prune_session(*root).result, PruneResult::PinnedNotBoolean);
    }
}

// The result names the tab the rules stopped at by the positions it had in
// the text.
TEST(SessionPruning, FindsTheTabWhosePinnedStoppedTheRules) {
    const struct {
        const char* what;
        const char* input;
        PinnedFault fault;
    } cases[] = {
        {"the last such tab of the window",
         R"({"windows":[{"tabs":[{"pinned":1},{},{"pinned":"x"},{"pinned":true}]}]})", {0, 2, jsString}},
        {"the first window that has one",
         R"({"windows":[{"tabs":[{}]},3,{"tabs":[{"pinned":true},{"pinned":null}]},{"tabs":[{"pinned":[]}]}]})",
         {2, 1, jsNull}},
        {"after removals moved tabs", R"({"windows":[{"tabs":[{"pinned":{}},{},{"pinned":true},{}]}]})",
         {0, 0, jsObject}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TsxJSONobject> root = parse_object(c.input);
        ASSERT_NE(root, nullptr);
        const std::optional<PinnedFault> fault = prune_session(*root).pinned_fault;
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->window, c.fault.window);
        EXPECT_EQ(fault->tab, c.fault.tab);
        EXPECT_EQ(fault->kind, c.fault.kind);
    }
    EXPECT_EQ(prune_session(*parse_object(R"({"windows":[{"tabs":[{"pinned":true},{}]}]})")).pinned_fault, std::nullopt);
}

TEST(SessionPruning, CountsWhatItDid) {
    auto root = parse_object(
        R"({"a":1,"windows":[{"tabs":[{"pinned":true},{},"x"],"sel":1},{"tabs":[{}]},2],"version":1})");
    ASSERT_NE(root, nullptr);
    const Pruning pruning = prune_session(*root);
    ASSERT_EQ(pruning.result, PruneResult::Pruned);
    const PruneCounts& counts = pruning.counts;
    EXPECT_EQ(counts.root_members_removed, 1);
    // The bare 2 counts as a window.
    EXPECT_EQ(counts.windows, 3);
    EXPECT_EQ(counts.window_members_removed, 1);
    EXPECT_EQ(counts.tabs_before, 4);
    // The first window keeps its pinned tab and "x", the second keeps none: 2 + 0.
    EXPECT_EQ(counts.tabs_after, 2);
    EXPECT_EQ(counts.pinned_tabs, 1);
}

}  // namespace
}  // namespace nettoyer
