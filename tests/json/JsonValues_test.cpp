/*
 * Exercises the JSON node classes as data: kinds, initial values, conversions on write, list
 * positions, typed readers, key lookup and ownership. Tests build small lists or single nodes, act
 * on them and read the result back through the public interface, with Texts and Visits turning a
 * container into something that can be compared. Lifetimes are observed through Probe and
 * CountedNode, whose destructors report to variables of the test. Those variables are declared
 * before the tree so that they outlive it. Failures are expected as exceptions with exact
 * messages, or as neutral results such as -1, null or zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "json/uSxJSON.h"

namespace nettoyer {
namespace {

using Kind = TaggedValue::Kind;

// A container that records its destruction in a shared log; scalars are
// final, so this is the node that shows when, and how often, a container
// destroys its children.
class Probe final : public TsxJSONcustomlist {
public:
    Probe(std::vector<int>& log, int id) : log_(log), id_(id) {}
    ~Probe() override { log_.push_back(id_); }

private:
    // Held by reference, so the log must outlive each Probe; the tests declare it before the list.
    std::vector<int>& log_;
    int id_;
};

// A container class of its own that redefines nothing.
class PlainContainer final : public TsxJSONcustomlist {};

std::unique_ptr<TsxJSONlist> ListOfTexts(std::initializer_list<const char16_t*> texts) {
    auto list = TsxJSONlist::Generate();
    for (const char16_t* text : texts) list->Add(text);
    return list;
}

// The texts of a list of strings, in position order; "-" for an empty
// position.
std::u16string Texts(TsxJSONlist& list) {
    std::u16string all;
    // The child is tested first because getWideString gives an empty string for an empty position
    // too, which could not be told from a child with empty text.
    for (std::int32_t p = 0; p < list.Count(); ++p) all += list.Child(p) != nullptr ? list.getWideString(p) : u"-";
    return all;
}

struct Visit {
    std::u16string name;
    // Not owned: the pointer is good only while the container keeps that child.
    TsxJSONbase* elem;
};

// ForEach with a callback that records each visit and runs `step` on it.
std::vector<Visit> Visits(TsxJSONcustomlist& container,
                          const std::function<void(std::size_t, bool&)>& step = [](std::size_t, bool&) {}) {
    std::vector<Visit> visits;
    // Only the address matters. It is passed as the user data, and the callback checks that it
    // arrives unchanged.
    int marker = 0;
    container.ForEach(
        [&](const std::u16string& name, TsxJSONbase* elem, void* data, bool& Continue) {
            EXPECT_EQ(data, &marker);
            // The flag must be true on entry to each visit; a step can clear it only after this
            // check.
            EXPECT_TRUE(Continue);
            visits.push_back({name, elem});
            // The visit is recorded first, so the step sees a count that starts at 1.
            step(visits.size(), Continue);
        },
        &marker);
    return visits;
}

TEST(JsonKinds, EveryClassAnswersItsKind) {
    struct Case {
        std::unique_ptr<TsxJSONbase> node;
        TsxJSONtypes kind;
        std::string_view name;
    };
    // Filled with push_back because a case owns its node and can only be moved, while an
    // initializer list would have to copy it.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<TsxJSONbase>(), jsBase, "jsBase"});
    cases.push_back({TsxJSONnumber::Generate(1.0L), jsNumber, "jsNumber"});
    cases.push_back({TsxJSONstring::Generate(u"s"), jsString, "jsString"});
    cases.push_back({TsxJSONboolean::Generate(true), jsBoolean, "jsBoolean"});
    cases.push_back({std::make_unique<TsxJSONnull>(), jsNull, "jsNull"});
    // A container class that redefines nothing answers with the base kind, as does the object
    // member below.
    cases.push_back({std::make_unique<PlainContainer>(), jsBase, "jsBase"});
    cases.push_back({TsxJSONlist::Generate(), jsList, "jsList"});
    cases.push_back({TsxJSONobject::Generate(true), jsObject, "jsObject"});
    cases.push_back({TsxJSONobjectmethod::Generate(u"m", nullptr), jsBase, "jsBase"});
    for (const Case& c : cases) {
        EXPECT_EQ(c.node->SelfType(), c.kind) << c.name;
        EXPECT_EQ(c.node->SelfTypeName(), c.name);
    }
    // The same kinds must be readable from the class itself, without a node.
    EXPECT_EQ(TsxJSONbase::ClassType, jsBase);
    EXPECT_EQ(TsxJSONnumber::ClassType, jsNumber);
    EXPECT_EQ(TsxJSONstring::ClassType, jsString);
    EXPECT_EQ(TsxJSONboolean::ClassType, jsBoolean);
    EXPECT_EQ(TsxJSONnull::ClassType, jsNull);
    EXPECT_EQ(TsxJSONlist::ClassTypeName, "jsList");
    EXPECT_EQ(TsxJSONobject::ClassTypeName, "jsObject");
}

TEST(JsonScalars, StartInTheirInitialState) {
    TsxJSONnumber number;
    EXPECT_EQ(number.AsExtended(), 0.0L);
    // Negative zero compares equal to zero, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(number.AsExtended()));
    EXPECT_EQ(TsxJSONstring().Value(), TaggedValue(u""));
    EXPECT_EQ(TsxJSONboolean().Value(), TaggedValue(false));
    // Nodes without a scalar of their own, containers and the base class included, read as null.
    EXPECT_TRUE(TsxJSONnull().Value().IsNull());
    EXPECT_TRUE(TsxJSONlist().Value().IsNull());
    EXPECT_TRUE(TsxJSONbase().Value().IsNull());
}

TEST(JsonScalars, NumberKeepsTheExtendedValue) {
    const long double tenth = 0.1L;
    // The test has meaning only where long double is more precise than double; with equal
    // precision the two constants would be the same and this assertion would stop the test.
    ASSERT_NE(tenth, static_cast<long double>(0.1));
    const auto number = TsxJSONnumber::Generate(tenth);
    EXPECT_EQ(number->AsExtended(), tenth);
    // AsExtended gives back all the digits, while Value carries the number as a double, so it
    // equals the one made from 0.1 rather than from 0.1L.
    EXPECT_EQ(number->Value(), TaggedValue(0.1));
}

// Writes of Value: what each node then reads back, or the conversion error
// it raises, leaving the node as it was.
TEST(JsonScalars, ValueWritesConvertOrFail) {
    // Factories are stored instead of nodes, so each case writes to a fresh node with a known old
    // value.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<TsxJSONbase>()> make;
        TaggedValue written;
        TaggedValue read;    // after the write (or the untouched value)
        const char* error;   // nullptr when the write succeeds
    };
    auto number = [] { return TsxJSONnumber::Generate(7.0L); };
    auto text = [] { return TsxJSONstring::Generate(u"old"); };
    auto boolean = [] { return TsxJSONboolean::Generate(true); };
    // Starts as false, so that a write which should give true has a visible effect; the other
    // boolean starts as true for the opposite reason.
    auto falsehood = [] { return TsxJSONboolean::Generate(false); };
    auto null = [] { return std::make_unique<TsxJSONnull>(); };
    auto list = [] { return ListOfTexts({u"a"}); };
    // Null and empty become empty text in a string node, but null is an error for a number or a
    // boolean. In the failing rows the expected value is the one the factory set, such as 7.0.
    const Case cases[] = {
        {"number from integer", number, std::int64_t{-12}, -12.0, nullptr},
        {"number from floating", number, 2.5, 2.5, nullptr},
        {"number from boolean", number, true, 1.0, nullptr},
        {"number from numeric text", number, u"1.5e3", 1500.0, nullptr},
        {"number from null", number, TaggedValue::Null(), 7.0, "Could not convert variant of type (Null) into type (Floating)"},
        {"number from other text", number, u"seven", 7.0, "Could not convert variant of type (Text) into type (Floating)"},
        {"text from text", text, u"new", u"new", nullptr},
        {"text from null", text, TaggedValue::Null(), u"", nullptr},
        {"text from empty", text, TaggedValue(), u"", nullptr},
        {"text from integer", text, 42, u"42", nullptr},
        {"text from floating", text, 0.25, u"0.25", nullptr},
        {"text from boolean", text, false, u"false", nullptr},
        {"boolean from boolean", boolean, false, false, nullptr},
        {"boolean from zero", boolean, 0, false, nullptr},
        {"boolean from integer", falsehood, std::int64_t{-3}, true, nullptr},
        {"boolean from text", falsehood, u"True", true, nullptr},
        {"boolean from null", boolean, TaggedValue::Null(), true, "Could not convert variant of type (Null) into type (Boolean)"},
        {"boolean from other text", boolean, u"yes", true, "Could not convert variant of type (Text) into type (Boolean)"},
        {"null ignores writes", null, 5, TaggedValue::Null(), nullptr},
        {"list ignores writes", list, u"x", TaggedValue::Null(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TsxJSONbase> node = c.make();
        if (c.error == nullptr) {
            node->SetValue(c.written);
        } else {
            try {
                node->SetValue(c.written);
                // Reached only when the write did not throw, so a missing error is reported
                // instead of passing silently.
                ADD_FAILURE() << "no error";
            } catch (const VariantConversionError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        }
        // Runs on both paths: after a good write it checks the conversion, after a failed one that
        // the old value is still there.
        EXPECT_EQ(node->Value(), c.read);
    }
}

TEST(JsonList, EmptyListAnswersNeutrally) {
    TsxJSONlist list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Child(0), nullptr);
    EXPECT_EQ(list.Child(-1), nullptr);
    EXPECT_TRUE(Visits(list).empty());
    EXPECT_EQ(list.getInt(0), 0);
    EXPECT_EQ(list.getString(0), "");
    EXPECT_EQ(list.getWideString(0), u"");
    EXPECT_EQ(list.getDouble(0), 0.0);
    EXPECT_FALSE(list.getBoolean(0));
    // Deleting from an empty list has no effect and raises nothing.
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(JsonList, AddAppendsEveryKindAndRefusesNone) {
    TsxJSONlist list;
    // An empty pointer is refused with -1 and takes no position, so the next Add still returns 0.
    EXPECT_EQ(list.Add(std::unique_ptr<TsxJSONbase>()), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add(true), 0);
    EXPECT_EQ(list.Add(0.1), 1);
    // The single byte E9 is read back below as U+00E9.
    EXPECT_EQ(list.Add("caf\xE9"), 2);  // 8-bit text
    EXPECT_EQ(list.Add(u"\u03A9"), 3);
    EXPECT_EQ(list.Add(-7), 4);
    EXPECT_EQ(list.Add(std::make_unique<TsxJSONnull>()), 5);
    EXPECT_EQ(list.Add(std::unique_ptr<TsxJSONbase>()), -1);
    ASSERT_EQ(list.Count(), 6);
    EXPECT_TRUE(list.getBoolean(0));
    // The value went in as a double, so it equals 0.1 widened, not the closer 0.1L.
    EXPECT_EQ(list.Child(1)->As<TsxJSONnumber>()->AsExtended(), static_cast<long double>(0.1));
    EXPECT_EQ(list.getWideString(2), u"caf\u00E9");
    EXPECT_EQ(list.getWideString(3), u"\u03A9");
    EXPECT_EQ(list.getInt(4), -7);
    EXPECT_EQ(list.Child(5)->SelfType(), jsNull);
}

TEST(JsonList, DeleteMovesTheLastChildIntoTheHole) {
    struct Case {
        std::int32_t idx;
        const char16_t* left;
    };
    // Deleting position 1 of A B C D puts D there and gives A D C. Deleting the last position
    // moves nothing, and positions outside the list leave it as it is.
    const Case cases[] = {{1, u"ADC"}, {3, u"ABC"}, {0, u"DBC"}, {-1, u"ABCD"}, {4, u"ABCD"}};
    for (const Case& c : cases) {
        auto list = ListOfTexts({u"A", u"B", u"C", u"D"});
        list->Delete(c.idx);
        EXPECT_EQ(Texts(*list), c.left) << "idx " << c.idx;
    }
}

TEST(JsonList, RemovalAndTeardownDestroyEachChildOnce) {
    std::vector<int> log;
    auto list = TsxJSONlist::Generate();
    for (int id = 0; id < 5; ++id) list->Add(std::make_unique<Probe>(log, id));
    // Probe 1 is destroyed at once and Probe 4 takes its place, leaving 0, 4, 2, 3.
    list->Delete(1);
    EXPECT_EQ(log, (std::vector<int>{1}));
    // The result is not kept, so the replaced Probe 0 must be gone by the end of this statement.
    list->SetChildAt(0, std::make_unique<Probe>(log, 9));
    EXPECT_EQ(log, (std::vector<int>{1, 0}));
    // The list is now [9, 4, 2, 3]; its teardown goes from the last.
    list.reset();
    EXPECT_EQ(log, (std::vector<int>{1, 0, 3, 2, 4, 9}));
}

TEST(JsonList, RemovingFromTheEndEmptiesTheList) {
    std::vector<int> log;
    TsxJSONlist list;
    for (int id = 0; id < 4; ++id) list.Add(std::make_unique<Probe>(log, id));
    // Counting down removes the last child each time, so no child changes position and the loop
    // meets each one once. Counting up would skip children that moved into a hole.
    for (std::int32_t p = list.Count() - 1; p >= 0; --p) list.Delete(p);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1, 0}));
}

TEST(JsonList, WritingChildOutOfRangeGivesTheNodeBack) {
    auto list = ListOfTexts({u"A", u"B", u"C"});
    // The list has three children, so 3 is the first position past the end; SetChildAt does not
    // append there.
    for (std::int32_t idx : {5, 3, -1}) {
        auto node = TsxJSONstring::Generate(u"X");
        // The address is noted before the move, so the test can tell that the very same node comes
        // back.
        const TsxJSONbase* given = node.get();
        const std::unique_ptr<TsxJSONbase> back = list->SetChildAt(idx, std::move(node));
        EXPECT_EQ(back.get(), given) << "idx " << idx;
        EXPECT_EQ(Texts(*list), u"ABC");
    }
    // Nodes that hold no children take none either.
    TsxJSONnumber number;
    auto node = TsxJSONstring::Generate(u"X");
    const TsxJSONbase* given = node.get();
    EXPECT_EQ(number.SetChildAt(0, std::move(node)).get(), given);
}

TEST(JsonList, EmptyPositionsAreSkippedAndReadAsMissing) {
    auto list = ListOfTexts({u"A", u"B", u"C"});
    // In range the old child is not handed back: the result is null here, though B stood at this
    // position.
    EXPECT_EQ(list->SetChildAt(1, nullptr), nullptr);
    // The emptied position still counts, unlike one removed with Delete.
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Child(1), nullptr);
    EXPECT_EQ(list->getInt(1), 0);
    EXPECT_EQ(list->getWideString(1), u"");
    const std::vector<Visit> visits = Visits(*list);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].name, u"0");
    EXPECT_EQ(visits[0].elem, list->Child(0));
    // The name is the position in the list and not the number of the visit, so the second visit is
    // named 2.
    EXPECT_EQ(visits[1].name, u"2");
    EXPECT_EQ(visits[1].elem, list->Child(2));
}

TEST(JsonList, ForEachStopsWhenContinueIsCleared) {
    auto list = ListOfTexts({u"A", u"B", u"C"});
    const std::vector<Visit> visits = Visits(*list, [](std::size_t, bool& Continue) { Continue = false; });
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].name, u"0");
    // An empty callback must be accepted even though the list has children to visit; the check is
    // that the call returns normally.
    list->ForEach(TsxJSONFuncEnum(), nullptr);
}

// Count is read once: removing during the visit moves the last child into
// the hole, and the positions past the new end are skipped.
TEST(JsonList, ForEachSurvivesRemovalsDuringTheVisit) {
    auto list = ListOfTexts({u"A", u"B", u"C", u"D"});
    std::u16string seen;
    list->ForEach(
        [&](const std::u16string& name, TsxJSONbase* elem, void*, bool&) {
            // The text is read before the removal, because Delete destroys the very node that elem
            // points to.
            seen += name + u":" + elem->Value().AsText() + u" ";
            if (name == u"0") list->Delete(0);
        },
        nullptr);
    // Removing A at position 0 moves D there, after that position was visited. B and C follow,
    // position 3 no longer exists, and D is therefore not seen.
    EXPECT_EQ(seen, u"0:A 1:B 2:C ");
    EXPECT_EQ(Texts(*list), u"DBC");
}

TEST(JsonList, TypedReadersConvertByPosition) {
    struct Case {
        double number;
        std::int32_t as_int;
    };
    // The fraction is dropped towards zero, then the low 32 bits are kept: 4294967297 is 2^32 + 1
    // and reads as 1, and 2147483648 wraps to the smallest value. That value is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {4294967297.0, 1},
        {2147483648.0, -2147483647 - 1},
        {-2147483649.0, 2147483647},
        {-0.5, 0},
        {9223372036854775808.0, 0},  // 2^63: beyond the 64-bit integers
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        TsxJSONlist list;
        list.Add(c.number);
        EXPECT_EQ(list.getInt(0), c.as_int) << c.number;
    }
    TsxJSONlist list;
    list.Add(2.75);
    list.Add(u"\u03A9\u00E9");
    list.Add(false);
    list.Add(true);
    EXPECT_EQ(list.getDouble(0), 2.75);
    EXPECT_EQ(list.getWideString(1), u"\u03A9\u00E9");
    // The 8-bit reader puts a question mark for the omega, which has no place in its character
    // set, and keeps U+00E9 as the byte E9.
    EXPECT_EQ(list.getString(1), "?\xE9");
    EXPECT_FALSE(list.getBoolean(2));
    EXPECT_TRUE(list.getBoolean(3));
}

// The test is by class: only a missing child gives the default.
TEST(JsonList, TypedReadersRefuseOtherClasses) {
    TsxJSONlist list;
    list.Add(1);                                    // 0 number
    list.Add(u"1");                                 // 1 string
    list.Add(true);                                 // 2 boolean
    list.Add(std::make_unique<TsxJSONnull>());      // 3 null
    list.Add(TsxJSONlist::Generate());              // 4 list
    list.Add(TsxJSONobject::Generate(true));        // 5 object
    struct Case {
        const char* reader;
        std::function<void(std::int32_t)> read;
        // Positions whose node is of another class. Each reader accepts one of the six, and a
        // string holding 1 is still no number to getInt.
        std::vector<std::int32_t> refused;
    };
    const Case cases[] = {
        {"getInt", [&](std::int32_t p) { list.getInt(p); }, {1, 2, 3, 4, 5}},
        {"getDouble", [&](std::int32_t p) { list.getDouble(p); }, {1, 2, 3, 4, 5}},
        {"getString", [&](std::int32_t p) { list.getString(p); }, {0, 2, 3, 4, 5}},
        {"getWideString", [&](std::int32_t p) { list.getWideString(p); }, {0, 2, 3, 4, 5}},
        {"getBoolean", [&](std::int32_t p) { list.getBoolean(p); }, {0, 1, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        for (std::int32_t p : c.refused) {
            try {
                c.read(p);
                ADD_FAILURE() << c.reader << " accepted position " << p;
            } catch (const InvalidCast& e) {
                EXPECT_STREQ(e.what(), "Invalid class typecast");
            }
        }
    }
    // The refused reads must not have changed the list.
    EXPECT_EQ(list.Count(), 6);
}

TEST(JsonList, FieldKeysArePositions) {
    auto list = ListOfTexts({u"A", u"B", u"C"});
    TsxJSONbase* const self = list.get();
    struct Case {
        TaggedValue key;
        TsxJSONbase* found;
    };
    // Text, null and empty keys give the list itself, even when the text is a number. Fractions
    // round to the nearest position and halves to the even one, so 1.5 and 2.5 both find position
    // 2, 0.5 finds 0, and 3.5 becomes 4, which has no child. False acts as 0, but true does not
    // act as 1. A key that fits 32 bits but has no child gives null.
    const Case cases[] = {
        {u"x", self},
        {u"1", self},
        {TaggedValue::Null(), self},
        {TaggedValue(), self},
        {1, list->Child(1)},
        {std::int64_t{2}, list->Child(2)},
        {2.5, list->Child(2)},
        {1.5, list->Child(2)},
        {0.5, list->Child(0)},
        {-0.5, list->Child(0)},
        {0.75, list->Child(1)},
        {3.5, nullptr},
        {-1, nullptr},
        {true, nullptr},
        {false, list->Child(0)},
        {2147483646.5, nullptr},
        {-2147483648.0, nullptr},
    };
    for (const Case& c : cases) {
        const std::u16string shown = c.key.ToText();
        EXPECT_EQ(list->Field(c.key), c.found) << TaggedValue::KindName(c.key.kind()) << " key "
                                               << std::string(shown.begin(), shown.end());
    }
    // Rounding comes before the range test: 2147483647.5 becomes 2147483648 and fails, while
    // 2147483646.5 above rounds down to the even neighbour and merely finds nothing.
    const TaggedValue out_of_range[] = {
        std::int64_t{2147483648}, std::int64_t{-2147483649}, 2147483647.5, -2147483648.6,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    };
    for (const TaggedValue& key : out_of_range) {
        try {
            list->Field(key);
            ADD_FAILURE() << "no range error";
        } catch (const RangeError& e) {
            EXPECT_STREQ(e.what(), "Range check error");
        }
    }
    TsxJSONnumber number;
    // A node without children answers with itself for a number as well as for a text.
    EXPECT_EQ(number.Field(1), &number);
    EXPECT_EQ(number.Field(u"x"), &number);
}

TEST(JsonList, IndexOfIsByIdentity) {
    auto list = ListOfTexts({u"A", u"B", u"A"});
    const auto copy = TsxJSONstring::Generate(u"A");
    // Equal text is not enough, since the copy is a different node.
    EXPECT_EQ(list->IndexOf(copy.get()), -1);
    // Position 0 holds the same text, so a search by value would have answered 0.
    EXPECT_EQ(list->IndexOf(list->Child(2)), 2);
    EXPECT_EQ(list->IndexOf(nullptr), -1);
}

// A node that counts its destructions, planted in every container of a
// tree to see that tearing the tree down reaches each of them once.
class CountedNode : public TsxJSONbase {
public:
    explicit CountedNode(int& destroyed) : destroyed_(destroyed) {}
    ~CountedNode() override { ++destroyed_; }

private:
    // Counts in a variable of the test, which has to outlive the tree.
    int& destroyed_;
};

// A tree of every container kind torn down from its root, nested deeply:
// every node planted in it is destroyed once, and under the address
// sanitizer each of the others must be freed once and none lost.
TEST(JsonTree, DestroyingTheRootFreesTheWholeTree) {
    // Both counters are declared before root, so they still exist if an early exit leaves the tree
    // to be destroyed at the end of the test.
    int destroyed = 0;
    int planted = 0;
    const auto counted = [&] {
        ++planted;
        return std::make_unique<CountedNode>(destroyed);
    };
    auto root = TsxJSONlist::Generate();
    // A plain pointer to the innermost list so far; root owns the whole chain.
    TsxJSONlist* inner = root.get();
    for (int depth = 0; depth < kMaxNestingDepth; ++depth) {
        // Alternates the flag, so objects made with either setting are torn down in the same tree.
        auto object = TsxJSONobject::Generate(depth % 2 == 0);
        object->Add(u"n", depth);
        object->Add(u"s", u"text long enough to live on the heap");
        object->Add(u"c", counted());
        auto list = TsxJSONlist::Generate();
        list->Add(std::make_unique<TsxJSONnull>());
        list->Add(counted());
        // Taken before the move, because the owning pointer is empty afterwards and the next pass
        // needs the list.
        TsxJSONlist* next = list.get();
        object->Add(u"l", std::move(list));
        inner->Add(std::move(object));
        inner = next;
    }
    // Building the tree must destroy none of the planted nodes; otherwise the count after the
    // teardown would not speak for the teardown alone.
    EXPECT_EQ(destroyed, 0);
    root.reset();
    // Each pass plants two nodes, one in the object and one in its list, so the total is twice
    // kMaxNestingDepth.
    EXPECT_EQ(destroyed, planted);
}

}  // namespace
}  // namespace nettoyer
