#include "json/internal/NodePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "json/uSxJSON.h"
#include "tests/support/SampleDocument.h"

namespace nettoyer::json_internal {
namespace {

using test_support::first_tab;
using test_support::parse;
using test_support::sample_document;

TEST(NodePoolTest, ADocumentsBlocksGoWithIt) {
    const std::size_t before = NodePool::blocks_in_use();
    {
        std::unique_ptr<TsxJSONbase> root = parse(sample_document(2000));
        EXPECT_GT(NodePool::blocks_in_use(), before + 10);
    }
    EXPECT_EQ(NodePool::blocks_in_use(), before);
}

// What a failed parse built goes at once.
TEST(NodePoolTest, AFailedParseKeepsNoBlock) {
    const std::size_t before = NodePool::blocks_in_use();
    std::string text = sample_document(2000);
    text.pop_back();
    EXPECT_EQ(TsxJSON::ParseText(text), nullptr);
    EXPECT_EQ(NodePool::blocks_in_use(), before);
}

// A value taken out of a document lives on after it, is read, joins a tree
// made by hand and goes with that tree; only then are the document's
// blocks free.
TEST(NodePoolTest, ADetachedNodeOutlivesItsDocumentAndJoinsAnother) {
    const std::size_t before = NodePool::blocks_in_use();
    std::unique_ptr<TsxJSONbase> url;
    std::unique_ptr<TsxJSONbase> entries;
    {
        std::unique_ptr<TsxJSONbase> root = parse(sample_document(2000));
        TsxJSONobject& tab = first_tab(*root);
        url = tab.OldSetField(u"url", nullptr);
        entries = tab.OldSetField(u"entries", nullptr);
    }
    EXPECT_GT(NodePool::blocks_in_use(), before);
    EXPECT_EQ(url->As<TsxJSONstring>()->AsText(), u"https://example.org/a/rather/long/path/0");
    url.reset();
    {
        TsxJSONobject made(true);
        made.Add(u"entries", std::move(entries));
        made.Add(u"more", true);
        EXPECT_EQ(made.OldGetField(u"entries")->As<TsxJSONlist>()->getDouble(0), 1.5);
    }
    EXPECT_EQ(NodePool::blocks_in_use(), before);
}

// Nodes made one at a time reuse what was freed: a long run of making and
// freeing holds no more blocks than one node at a time needs.
TEST(NodePoolTest, NodesMadeOneAtATimeReuseFreedSlots) {
    const std::size_t before = NodePool::blocks_in_use();
    std::unique_ptr<TsxJSONlist> keep = TsxJSONlist::Generate();
    for (int i = 0; i < 100000; ++i) {
        keep->Add(i);
        keep->Delete(0);
    }
    EXPECT_LE(NodePool::blocks_in_use(), before + 1);
    keep.reset();
    EXPECT_EQ(NodePool::blocks_in_use(), before);
}

// A document parsed on one thread and freed on another, in part while the
// first still runs and in part after it ended.
TEST(NodePoolTest, NodesMayBeFreedOnAnotherThread) {
    const std::size_t before = NodePool::blocks_in_use();
    std::unique_ptr<TsxJSONbase> root;
    std::unique_ptr<TsxJSONbase> made;
    std::thread([&] {
        root = parse(sample_document(2000));
        made = TsxJSONboolean::Generate(true);
    }).join();
    std::unique_ptr<TsxJSONbase> kept = first_tab(*root).OldSetField(u"url", nullptr);
    std::thread([&] { root.reset(); }).join();
    EXPECT_EQ(kept->As<TsxJSONstring>()->AsText(), u"https://example.org/a/rather/long/path/0");
    kept.reset();
    made.reset();
    EXPECT_EQ(NodePool::blocks_in_use(), before);
}

// Several documents read at once on several threads, each freed on the
// thread that read the next one.
TEST(NodePoolTest, ThreadsReadingAtOnceShareNothing) {
    const std::size_t before = NodePool::blocks_in_use();
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<TsxJSONbase>> roots(kThreads);
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([&roots, t] {
            for (int round = 0; round < 20; ++round) roots[t] = parse(sample_document(300));
        });
    }
    for (std::thread& reader : readers) reader.join();
    std::vector<std::thread> freers;
    for (int t = 0; t < kThreads; ++t) freers.emplace_back([&roots, t] { roots[(t + 1) % kThreads].reset(); });
    for (std::thread& freer : freers) freer.join();
    EXPECT_EQ(NodePool::blocks_in_use(), before);
}

// Members read from the text share one copy of each name: renaming one
// leaves the others' names alone, and two spellings of one name are one
// name, whichever came first.
TEST(NodePoolTest, MembersSharingANameStayApart) {
    std::unique_ptr<TsxJSONbase> root = parse(R"({"k":{"caf\u00e9":1,"b":2},"o":[{"café":3},{"b":4}]})");
    auto& object = *root->As<TsxJSONobject>();
    auto& first = *object.OldGetField(u"k")->As<TsxJSONobject>();
    auto& others = *object.OldGetField(u"o")->As<TsxJSONlist>();
    first.Member(1)->SetName(u"renamed");
    EXPECT_EQ(first.NameOf(1), u"renamed");
    EXPECT_EQ(others.Child(1)->As<TsxJSONobject>()->NameOf(0), u"b");
    EXPECT_EQ(first.NameOf(0), u"caf\u00e9");
    EXPECT_EQ(others.Child(0)->As<TsxJSONobject>()->getInt(u"caf\u00e9"), 3);
    // The names stay with a record taken out after its document goes.
    std::unique_ptr<TsxJSONbase> kept = object.OldSetField(u"k", nullptr);
    root.reset();
    EXPECT_EQ(kept->As<TsxJSONobject>()->NameOf(0), u"caf\u00e9");
    EXPECT_EQ(kept->As<TsxJSONobject>()->NameOf(1), u"renamed");
}

// Text and names are kept only beside a document's nodes: the thread's own
// pool lives as long as any node made one at a time, so what it kept would
// pile up with every document read beside such a node.
TEST(NodePoolTest, OnlyADocumentsPoolKeepsTextAndNames) {
    const std::unique_ptr<TsxJSONbase> made = TsxJSONboolean::Generate(true);
    EXPECT_EQ(NodePool::keep_beside(made.get(), sizeof(TsxJSONboolean), "text").data(), nullptr);
    EXPECT_EQ(NodePool::names_here(), nullptr);
    const NodePool::DocumentScope document;
    const std::unique_ptr<TsxJSONbase> read = TsxJSONboolean::Generate(true);
    EXPECT_EQ(NodePool::keep_beside(read.get(), sizeof(TsxJSONboolean), "text"), "text");
    EXPECT_NE(NodePool::names_here(), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees through the pool: a node used after it was freed is
// reported even while its block lives on, held by a node taken out.
TEST(NodePoolDeathTest, ANodeUsedAfterItsEndIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::unique_ptr<TsxJSONbase> root = parse(sample_document(3));
            TsxJSONobject& tab = first_tab(*root);
            std::unique_ptr<TsxJSONbase> kept = tab.OldSetField(u"url", nullptr);
            root.reset();
            (void)tab.Count();
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace nettoyer::json_internal
