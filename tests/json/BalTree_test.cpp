/*
 * Exercises a balanced tree that maps UTF-16 names to integer positions, where deleting a name
 * moves the positions above it down by one. The first tests use small hand-made trees and compare
 * Insert, Delete and IndexOf results, the root level reported by counters(), and
 * CheckInvariants(), whose empty string counts as a pass. The RandomizedIndex fixture then applies
 * random operations to a tree and to a plain vector side by side; a name's subscript in the vector
 * is the position the tree must answer.
 */
#include "json/BalTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace nettoyer {
namespace {

using namespace std::string_literals;

TEST(BalTree, EmptyTreeAnswersNeutrally) {
    TsxBalTree tree;
    EXPECT_EQ(tree.IndexOf(u"a"), -1);
    EXPECT_EQ(tree.IndexOf(u""), -1);
    EXPECT_FALSE(tree.Delete(u"a"));
    EXPECT_EQ(tree.counters(), "Balanced tree root node level is 0");
    EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(BalTree, RepeatedInsertKeepsTheFirstPosition) {
    TsxBalTree tree;
    EXPECT_TRUE(tree.Insert(u"a", 0));
    // The refused insert carries another position, so an insert that overwrote the entry would
    // answer 5 below.
    EXPECT_FALSE(tree.Insert(u"a", 5));
    EXPECT_EQ(tree.IndexOf(u"a"), 0);
    EXPECT_EQ(tree.counters(), "Balanced tree root node level is 1");
}

// Names that differ only where the order is easy to get wrong: letter
// case, prefixes, the empty name, and code units above the surrogates
// (U+E000 follows a surrogate pair, though its code point is smaller).
TEST(BalTree, NamesOrderByCodeUnits) {
    // The s suffix keeps embedded NULs: u"a\0"s has two units, while a plain pointer would end at
    // the NUL and repeat u"a".
    const std::vector<std::u16string> names = {
        u""s, u"A"s, u"a"s, u"ab"s, u"a\0"s, u"\xD83D\xDE00"s, u"\uE000"s, u"\uFFFF"s, u"Ab"s, u"\u00E9"s,
    };
    std::vector<std::u16string> order = names;
    // Round 0 inserts the names as listed and later rounds in a shuffled order. The expected
    // position is the index in the current order, so it changes with the shuffle while the name
    // order stays the same.
    for (int round = 0; round < 20; ++round) {
        TsxBalTree tree;
        for (std::size_t i = 0; i < order.size(); ++i) ASSERT_TRUE(tree.Insert(order[i], static_cast<std::int32_t>(i)));
        ASSERT_EQ(tree.CheckInvariants(), "") << "round " << round;
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(tree.IndexOf(order[i]), static_cast<std::int32_t>(i));
        EXPECT_EQ(tree.IndexOf(u"B"), -1);
        // This differs from the stored "a" and "a\0" in length alone, so a comparison that stopped
        // at a NUL would wrongly find it.
        EXPECT_EQ(tree.IndexOf(u"a\0\0"s), -1);
        // Seeding with the round number makes a failing round repeatable.
        std::shuffle(order.begin(), order.end(), std::mt19937(round));
    }
}

// Ascending inserts would form a chain of three levels without rebalancing; level 2 shows that the
// middle name became the root.
TEST(BalTree, ThreeNamesInOrderMakeALevelTwoRoot) {
    TsxBalTree tree;
    tree.Insert(u"a", 0);
    tree.Insert(u"b", 1);
    tree.Insert(u"c", 2);
    EXPECT_EQ(tree.counters(), "Balanced tree root node level is 2");
    EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(BalTree, DeleteRenumbersThePositionsAbove) {
    TsxBalTree tree;
    tree.Insert(u"a", 0);
    tree.Insert(u"b", 1);
    tree.Insert(u"c", 2);
    EXPECT_TRUE(tree.Delete(u"b"));
    EXPECT_EQ(tree.IndexOf(u"a"), 0);
    EXPECT_EQ(tree.IndexOf(u"b"), -1);
    EXPECT_EQ(tree.IndexOf(u"c"), 1);
    EXPECT_EQ(tree.CheckInvariants(), "");
}

// The stored positions need not follow the name order: renumbering goes by
// position over the whole tree, not by the names after the deleted one.
TEST(BalTree, RenumberingFollowsPositionsNotNames) {
    TsxBalTree tree;
    // The deleted z has position 1 but is the greatest name. a, q and b sort before it, yet must
    // drop from 2, 3, 4 to 1, 2, 3, while m stays at 0.
    const std::u16string names[] = {u"m", u"z", u"a", u"q", u"b"};
    for (std::int32_t i = 0; i < 5; ++i) tree.Insert(names[i], i);
    EXPECT_TRUE(tree.Delete(u"z"));
    EXPECT_EQ(tree.IndexOf(u"m"), 0);
    EXPECT_EQ(tree.IndexOf(u"a"), 1);
    EXPECT_EQ(tree.IndexOf(u"q"), 2);
    EXPECT_EQ(tree.IndexOf(u"b"), 3);
    EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(BalTree, DeletingAnAbsentNameChangesNothing) {
    TsxBalTree tree;
    // Taking every second letter gives a, c, e up to s. The absent names below then fall between
    // two stored names (b), before them all (the empty name) and after them all (zz).
    for (std::int32_t i = 0; i < 10; ++i) tree.Insert(std::u16string(1, static_cast<char16_t>(u'a' + 2 * i)), i);
    EXPECT_FALSE(tree.Delete(u"b"));
    EXPECT_FALSE(tree.Delete(u""));
    EXPECT_FALSE(tree.Delete(u"zz"));
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(tree.IndexOf(std::u16string(1, static_cast<char16_t>(u'a' + 2 * i))), i);
    EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(BalTree, DeletingTheOnlyNameEmptiesTheTree) {
    TsxBalTree tree;
    tree.Insert(u"only", 0);
    EXPECT_TRUE(tree.Delete(u"only"));
    EXPECT_EQ(tree.IndexOf(u"only"), -1);
    EXPECT_EQ(tree.counters(), "Balanced tree root node level is 0");
    EXPECT_EQ(tree.CheckInvariants(), "");
    // Position 3 in an empty tree is accepted as given: Insert does not require the position to
    // equal the number of names.
    EXPECT_TRUE(tree.Insert(u"only", 3));
    EXPECT_EQ(tree.IndexOf(u"only"), 3);
}

TEST(BalTree, ClearLeavesATreeThatWorksAsNew) {
    TsxBalTree tree;
    for (std::int32_t i = 0; i < 100; ++i) tree.Insert(u"n" + std::u16string(1, static_cast<char16_t>(i + 1)), i);
    tree.Clear();
    EXPECT_EQ(tree.counters(), "Balanced tree root node level is 0");
    EXPECT_EQ(tree.IndexOf(u"n\u0001"), -1);
    EXPECT_FALSE(tree.Delete(u"n\u0001"));
    tree.Insert(u"a", 0);
    tree.Insert(u"b", 1);
    tree.Insert(u"c", 2);
    EXPECT_EQ(tree.counters(), "Balanced tree root node level is 2");
    EXPECT_EQ(tree.IndexOf(u"b"), 1);
    EXPECT_EQ(tree.CheckInvariants(), "");
}

// A large tree built and destroyed whole, and one cleared twice: under the
// address sanitizer a node freed twice or never fails the run.
TEST(BalTree, DestructionReleasesEveryNodeOnce) {
    auto tree = std::make_unique<TsxBalTree>();
    for (std::int32_t i = 0; i < 5000; ++i) tree->Insert(u"name" + std::u16string(1, static_cast<char16_t>(i + 1)), i);
    // Removing every third name leaves a tree shaped by both inserts and deletes before it is
    // destroyed.
    for (std::int32_t i = 0; i < 5000; i += 3) tree->Delete(u"name" + std::u16string(1, static_cast<char16_t>(i + 1)));
    EXPECT_EQ(tree->CheckInvariants(), "");
    tree.reset();

    TsxBalTree cleared;
    cleared.Insert(u"x", 0);
    cleared.Clear();
    cleared.Clear();
    EXPECT_EQ(cleared.CheckInvariants(), "");
}

// The tree as an object uses it: names appended at the end of a list
// (position = current count), removals anywhere that close the gap, and
// lookups, against the list itself. The size wanders between phases so
// that both shallow and deeper trees are rebalanced.
class RandomizedIndex : public ::testing::Test {
protected:
    // Lengths 0 to 4 are equally likely, so about one name in five is empty and short names repeat
    // often. That exercises refused inserts and successful lookups as well as new names.
    std::u16string RandomName() {
        static constexpr char16_t kUnits[] = {u'a', u'b', u'A', u'\0', u'\u00E9', u'\xD800', u'\xDFFF', u'\uE000'};
        std::uniform_int_distribution<std::size_t> length(0, 4);
        std::uniform_int_distribution<std::size_t> unit(0, std::size(kUnits) - 1);
        std::u16string name(length(rng_), u'a');
        for (char16_t& c : name) c = kUnits[unit(rng_)];
        return name;
    }

    std::int32_t ModelIndexOf(const std::u16string& name) const {
        const auto found = std::find(model_.begin(), model_.end(), name);
        return found == model_.end() ? -1 : static_cast<std::int32_t>(found - model_.begin());
    }

    // Needs a non-empty model, since size() - 1 would wrap around on an empty one. DeleteRandom
    // tests for that first.
    std::size_t RandomPosition() { return std::uniform_int_distribution<std::size_t>(0, model_.size() - 1)(rng_); }

    void InsertRandom() {
        const std::u16string name = RandomName();
        // Freshness is read before the insert because it is the result Insert must return; the
        // model grows only for a new name.
        const bool fresh = ModelIndexOf(name) == -1;
        ASSERT_EQ(tree_.Insert(name, static_cast<std::int32_t>(model_.size())), fresh);
        if (fresh) model_.push_back(name);
    }

    void DeleteRandom() {
        if (model_.empty()) {
            ASSERT_FALSE(tree_.Delete(RandomName()));
            return;
        }
        const std::size_t p = RandomPosition();
        ASSERT_TRUE(tree_.Delete(model_[p]));
        // Erasing shifts the later elements down by one, which is the renumbering expected of the
        // tree.
        model_.erase(model_.begin() + static_cast<std::ptrdiff_t>(p));
    }

    void LookUpRandom() {
        const std::u16string name = RandomName();
        ASSERT_EQ(tree_.IndexOf(name), ModelIndexOf(name));
        // Deleting an absent name must report false. A name that is present is left alone, since
        // the model would have to lose it too.
        if (ModelIndexOf(name) == -1) {
            ASSERT_FALSE(tree_.Delete(name));
        }
    }

    void ExpectTreeMatchesModel() {
        ASSERT_EQ(tree_.CheckInvariants(), "");
        // Walks to the first position that disagrees; reaching the end of the model means that
        // every name was answered correctly.
        std::size_t p = 0;
        while (p < model_.size() && tree_.IndexOf(model_[p]) == static_cast<std::int32_t>(p)) ++p;
        if (p < model_.size()) FAIL() << "position " << p << " is answered as " << tree_.IndexOf(model_[p]);
    }

    // The fixed seed makes the sequence of operations the same on each run, so a reported
    // operation number can be reached again.
    std::mt19937 rng_{20240917};
    TsxBalTree tree_;
    std::vector<std::u16string> model_;
};

TEST_F(RandomizedIndex, AgreesWithAListThatClosesGaps) {
    constexpr int kOperations = 100000;
    constexpr std::size_t kTargetSizes[] = {4, 40, 120, 1, 80, 0, 160, 12};
    std::uniform_int_distribution<int> percent(0, 99);
    for (int op = 0; op < kOperations; ++op) {
        // Splits the run into eight phases of 12500 operations: operation 12499 still gives index
        // 0, and 12500 gives index 1.
        const std::size_t target = kTargetSizes[op * std::size(kTargetSizes) / kOperations];
        const int roll = percent(rng_);
        // Below the target the rolls give 60% inserts, 25% deletes and 15% lookups; at or above it
        // the first two shares swap. The size thus drifts toward the target without being forced
        // to it.
        const int insert_share = model_.size() < target ? 60 : 25;
        if (roll < insert_share) {
            InsertRandom();
        } else if (roll < 85) {
            DeleteRandom();
        } else {
            LookUpRandom();
        }
        ExpectTreeMatchesModel();
        // A failed ASSERT in a helper returns from that helper alone, so the loop has to stop
        // itself here, before later operations bury the first mismatch.
        if (HasFatalFailure()) FAIL() << "after operation " << op << " with " << model_.size() << " names";
    }
}

}  // namespace
}  // namespace nettoyer
