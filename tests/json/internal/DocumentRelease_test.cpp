/*
 * Runs a table of ways to use and free a parsed document, and checks for each that the node pool
 * gets its blocks back and that nodes went at once as often as the case expects. A case is a
 * function that receives the root as its owner, may take nodes out or put others in, and must have
 * freed what it holds when the call ends. The parameterized test runs that function on a new
 * thread and compares two pool counters from before and after. Sanitizer builds add a death test
 * that touches a node after its document went.
 */
#include "json/internal/DocumentRelease.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "json/internal/NodePool.h"
#include "json/uSxJSON.h"
#include "tests/support/SampleDocument.h"

namespace nettoyer::json_internal {
namespace {

using test_support::first_tab;
using test_support::parse;
using test_support::sample_document;

// A container of the caller's own class: it answers jsBase, owns what it
// holds and says when it goes.
class Holder final : public TsxJSONcustomlist {
public:
    explicit Holder(bool& gone) : gone_(gone) {}
    ~Holder() override { gone_ = true; }
    void Hold(std::unique_ptr<TsxJSONbase> node) { AddChild(std::move(node)); }
    // Moves the pointer out but leaves its empty slot in the list, so later children keep their
    // positions and the destructor finds nothing to free there. The index must be that of a child
    // held here.
    std::unique_ptr<TsxJSONbase> Give(std::int32_t idx) { return std::move(fList[static_cast<std::size_t>(idx)]); }

private:
    // Refers to a flag of the caller, which has to outlive the Holder because the destructor
    // writes to it.
    bool& gone_;
};

// What a case does with a parsed document: it frees everything it made,
// and reads every node it kept after the document went, so that the
// sanitizer build sees a node freed too early.
struct ReleaseCase {
    const char* name;
    std::function<void(std::unique_ptr<TsxJSONbase>)> use;
    // How many times the nodes below a container went at once.
    std::size_t whole_releases;
};

void PrintTo(const ReleaseCase& release, std::ostream* out) { *out << release.name; }

// The lookups and text generation of the second case still leave a count of 1, while widening a
// text, renaming, or moving single nodes in or out brings it to 0. The list case expects 2 because
// two documents go: the small one it parses, and the sample it receives as an unnamed parameter,
// freed untouched when the call ends.
const ReleaseCase kCases[] = {
    {"untouched", [](std::unique_ptr<TsxJSONbase> root) { root.reset(); }, 1},
    {"read through the API: lookups, the name indexes they build, the text written again",
     [](std::unique_ptr<TsxJSONbase> root) {
         EXPECT_EQ(test_support::first_window(*root).getInt(u"m39"), 39);
         EXPECT_EQ(root->As<TsxJSONobject>()->HashTable().IndexOf(u"version"), 1);
         EXPECT_FALSE(TsxJSON::GenerateText(root.get()).empty());
         root.reset();
     },
     1},
    {"a text widened", [](std::unique_ptr<TsxJSONbase> root) { (void)first_tab(*root).getWideString(u"url"); }, 0},
    {"a name given", [](std::unique_ptr<TsxJSONbase> root) { first_tab(*root).Member(0)->SetName(u"given"); }, 0},
    {"a text set", [](std::unique_ptr<TsxJSONbase> root) { first_tab(*root).OldGetField(u"url")->SetValue(u"set"); }, 0},
    {"a list at the root", [](std::unique_ptr<TsxJSONbase>) { parse(R"([1,"two",[3],{"four":4}])").reset(); }, 2},
    {"members removed and replaced by nodes of the same document",
     [](std::unique_ptr<TsxJSONbase> root) {
         TsxJSONobject& tab = first_tab(*root);
         tab.Delete(0);
         std::unique_ptr<TsxJSONbase> index = tab.OldSetField(u"index", nullptr);
         tab.OldSetField(u"image", std::move(index)).reset();
         root.reset();
     },
     0},
    {"a value taken out, freed after its document",
     [](std::unique_ptr<TsxJSONbase> root) {
         // OldSetField hands back the value it displaces, so the list now has an owner of its own.
         // Reading it after the root is gone shows that its nodes do not depend on the document's
         // lifetime.
         std::unique_ptr<TsxJSONbase> entries = first_tab(*root).OldSetField(u"entries", nullptr);
         root.reset();
         EXPECT_EQ(entries->As<TsxJSONlist>()->getWideString(1), u"x\u00e9");
         entries.reset();
     },
     0},
    {"a value taken out, freed before its document",
     [](std::unique_ptr<TsxJSONbase> root) {
         first_tab(*root).OldSetField(u"entries", nullptr).reset();
         root.reset();
     },
     0},
    {"a node made by hand joins the document",
     [](std::unique_ptr<TsxJSONbase> root) {
         first_tab(*root).Add(u"made", u"by hand, long enough to be a heap block");
         root.reset();
     },
     0},
    {"an empty list of the document gets an element",
     [](std::unique_ptr<TsxJSONbase> root) {
         auto& entries = *first_tab(*root).OldGetField(u"entries")->As<TsxJSONlist>();
         entries.Child(3)->As<TsxJSONobject>()->OldGetField(u"deep")->As<TsxJSONlist>()->Add(u"joined");
         root.reset();
     },
     0},
    {"a member and an element replaced by nodes made by hand",
     [](std::unique_ptr<TsxJSONbase> root) {
         TsxJSONobject& tab = first_tab(*root);
         // An object's children are its member records, so the replacement pairs a name with a
         // value; the list on the next line takes a bare value.
         EXPECT_EQ(tab.SetChildAt(0, TsxJSONobjectmethod::Generate(u"url", std::make_unique<TsxJSONnull>())), nullptr);
         tab.OldGetField(u"entries")->SetChildAt(0, TsxJSONboolean::Generate(true));
         root.reset();
     },
     0},
    {"a node of another document joins it",
     [](std::unique_ptr<TsxJSONbase> root) {
         std::unique_ptr<TsxJSONbase> other = parse(R"({"a":[1,2]})");
         first_tab(*root).Add(u"other", other->As<TsxJSONobject>()->OldSetField(u"a", nullptr));
         // The other document goes first, so its list must live on inside this one. Neither is
         // released at once: one lost a value, the other gained a foreign one.
         other.reset();
         root.reset();
     },
     0},
    {"the document joins a list made by hand",
     [](std::unique_ptr<TsxJSONbase> root) {
         auto made = TsxJSONlist::Generate();
         made->Add(std::move(root));
         made.reset();
     },
     1},
    {"a container of the caller's class inside the document",
     [](std::unique_ptr<TsxJSONbase> root) {
         bool gone = false;
         first_tab(*root).Add(u"holder", std::make_unique<Holder>(gone));
         // The reset has to happen inside the body: `gone` is a local and dies before the
         // parameter `root` does, so a Holder still in the tree at that point would write to a
         // dead flag.
         root.reset();
         EXPECT_TRUE(gone);
     },
     0},
    {"a container of the caller's class takes values out and gives one back",
     [](std::unique_ptr<TsxJSONbase> root) {
         bool gone = false;
         auto holder = std::make_unique<Holder>(gone);
         holder->Hold(first_tab(*root).OldSetField(u"entries", nullptr));
         holder->Hold(first_tab(*root).OldSetField(u"url", nullptr));
         // Index 1 is the url, held second; the entries stay in slot 0 and go with the holder. The
         // url then outlives both the document and the holder.
         std::unique_ptr<TsxJSONbase> url = holder->Give(1);
         root.reset();
         holder.reset();
         EXPECT_TRUE(gone);
         EXPECT_EQ(url->As<TsxJSONstring>()->AsText(), u"https://example.org/a/rather/long/path/0");
     },
     0},
    {"a value taken out is freed on another thread while the document goes on this one",
     [](std::unique_ptr<TsxJSONbase> root) {
         std::unique_ptr<TsxJSONbase> entries = first_tab(*root).OldSetField(u"entries", nullptr);
         std::thread other([&entries] {
             EXPECT_EQ(entries->As<TsxJSONlist>()->getDouble(0), 1.5);
             entries.reset();
         });
         root.reset();
         // The thread uses the local `entries` by reference, so it must end before this function
         // returns.
         other.join();
     },
     0},
};

class DocumentReleaseTest : public testing::TestWithParam<ReleaseCase> {};

TEST_P(DocumentReleaseTest, GoesAtOnceOnlyWhenNothingLeftAndFreesEverything) {
    const std::size_t blocks = NodePool::blocks_in_use();
    const std::size_t before = NodePool::whole_releases();
    // The join guarantees that the case and its thread's own thread-local state are finished
    // before the counters are read.
    std::thread([&] { GetParam().use(parse(sample_document(300))); }).join();
    // The release counter keeps growing across cases, so only the difference says something about
    // this one.
    EXPECT_EQ(NodePool::whole_releases() - before, GetParam().whole_releases);
    EXPECT_EQ(NodePool::blocks_in_use(), blocks);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentReleaseTest, testing::ValuesIn(kCases));

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees the blocks of a document released at once go back to
// the heap: a node of it used afterwards is reported.
TEST(DocumentReleaseDeathTest, ANodeUsedAfterItsDocumentWentAtOnceIsReported) {
    // This style starts the test program afresh for the child instead of continuing from a bare
    // fork, which matters in a program whose other tests start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::unique_ptr<TsxJSONbase> root = parse(sample_document(3));
            TsxJSONobject& tab = first_tab(*root);
            const std::size_t before = NodePool::whole_releases();
            root.reset();
            // Not released at once, nothing is reported and the test fails.
            if (NodePool::whole_releases() != before) (void)tab.Count();
        },
        "heap-use-after-free");
}
#endif

}  // namespace
}  // namespace nettoyer::json_internal
