/*
 * Checks a JSON object that keeps its members in the order added and finds them by name, position
 * or value node. The fixture runs its tests twice, with UseHash on and off, because a name can be
 * found through a balanced tree or by going over the members. FieldByIndex, getInt and
 * SetFieldByIndexAt turn a position into the name held there and then look that name up, which
 * explains the results for repeated, empty and renamed members. The object owns its value nodes,
 * so the tests hold raw pointers and compare them as identities. The tests after the fixture's
 * build their own objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "json/uSxJSON.h"

namespace nettoyer {
namespace {

// The behaviour that must not depend on whether the name index is kept
// runs once with it and once without.
class JsonObjectBothWays : public ::testing::TestWithParam<bool> {
protected:
    JsonObjectBothWays() : object_(GetParam()) {}

    // Adds a number member and yields its value node.
    TsxJSONbase* AddNumber(const std::u16string& name, std::int32_t value) {
        // Add answers with the new member's position, or -1 when it takes nothing, so this helper
        // relies on the addition succeeding. The node it yields stays owned by object_ and must
        // not be read once its member is deleted.
        const std::int32_t p = object_.Add(name, value);
        return object_.Member(p)->ObjValue();
    }

    std::vector<std::pair<std::u16string, TsxJSONbase*>> Visits() {
        std::vector<std::pair<std::u16string, TsxJSONbase*>> visits;
        // Pairs are stored in the order of the calls, so one comparison covers sequence, repeats
        // and members passed over. The callback leaves its bool reference untouched.
        object_.ForEach([&](const std::u16string& name, TsxJSONbase* elem, void*,
                            bool&) { visits.emplace_back(name, elem); },
                        nullptr);
        return visits;
    }

    TsxJSONobject object_;
};

// The suffix shows in the test name, as in Index/JsonObjectBothWays.TypedReadersByName/Off, so a
// failure tells which way of looking up broke.
INSTANTIATE_TEST_SUITE_P(Index, JsonObjectBothWays, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_P(JsonObjectBothWays, AddOfNoneChangesNothing) {
    EXPECT_EQ(object_.Add(u"a", std::unique_ptr<TsxJSONbase>()), -1);
    EXPECT_EQ(object_.Count(), 0);
    EXPECT_EQ(object_.IndexOfName(u"a"), -1);
    EXPECT_EQ(object_.HashTable().counters(), "Balanced tree root node level is 0");
}

TEST_P(JsonObjectBothWays, FindsMembersByNamePositionAndValue) {
    TsxJSONbase* x = AddNumber(u"a", 1);
    TsxJSONbase* y = AddNumber(u"b", 2);
    EXPECT_EQ(object_.UseHash(), GetParam());
    EXPECT_EQ(object_.IndexOfName(u"b"), 1);
    // Names are matched with regard to case.
    EXPECT_EQ(object_.IndexOfName(u"B"), -1);
    EXPECT_EQ(object_.IndexOfObject(y), 1);
    EXPECT_EQ(object_.IndexOfObject(x), 0);
    EXPECT_EQ(object_.NameOf(1), u"b");
    // Positions run from 0 to Count() - 1. With two members, 2 and -1 both give an empty name
    // instead of an error.
    EXPECT_EQ(object_.NameOf(2), u"");
    EXPECT_EQ(object_.NameOf(-1), u"");
    EXPECT_EQ(object_.FieldByIndex(1), y);
    EXPECT_EQ(object_.FieldByIndex(2), nullptr);
    EXPECT_EQ(object_.OldGetField(u"a"), x);
    EXPECT_EQ(object_.OldGetField(u"c"), nullptr);
}

// Every position of a repeated name resolves to the member IndexOfName
// finds.
TEST_P(JsonObjectBothWays, RepeatedNamesResolveToTheFirstMember) {
    TsxJSONbase* first = AddNumber(u"a", 1);
    TsxJSONbase* second = AddNumber(u"b", 2);
    AddNumber(u"a", 3);
    EXPECT_EQ(object_.Count(), 3);
    EXPECT_EQ(object_.IndexOfName(u"a"), 0);
    EXPECT_EQ(object_.OldGetField(u"a"), first);
    // Position 2 holds the name "a", and looking that up leads to position 0. The node is
    // therefore the first one, and getInt(2) gives 1 although the member there was added with 3.
    EXPECT_EQ(object_.FieldByIndex(2), first);
    EXPECT_EQ(object_.NameOf(2), u"a");
    EXPECT_EQ(object_.getInt(2), 1);
    using Visit = std::pair<std::u16string, TsxJSONbase*>;
    EXPECT_EQ(Visits(), (std::vector<Visit>{{u"a", first}, {u"b", second}, {u"a", first}}));
}

TEST_P(JsonObjectBothWays, AMemberWithAnEmptyNameIsReachedOnlyByName) {
    TsxJSONbase* five = AddNumber(u"", 5);
    EXPECT_EQ(object_.OldGetField(u""), five);
    // The member exists, but an empty name is also what NameOf gives for a position out of range,
    // and the lookup by position stops there. getInt gives 0 for the empty name too, even though
    // OldGetField reaches the node.
    EXPECT_EQ(object_.FieldByIndex(0), nullptr);
    EXPECT_EQ(object_.getInt(0), 0);
    EXPECT_EQ(object_.getInt(u""), 0);
    EXPECT_TRUE(Visits().empty());
}

TEST_P(JsonObjectBothWays, DeleteKeepsTheOrderAndTheLookups) {
    std::vector<TsxJSONbase*> values;
    // Count() is read before each addition, so the values are 0 for p, 1 for q, 2 for r and 3 for
    // s.
    for (const char16_t* name : {u"p", u"q", u"r", u"s"}) values.push_back(AddNumber(name, object_.Count()));
    // Members behind the deleted one move down by one: r goes from 2 to 1 and s from 3 to 2.
    // Positions stored in the index have to follow, while the nodes themselves stay where they
    // are, so values[3] still identifies s.
    object_.Delete(1);
    ASSERT_EQ(object_.Count(), 3);
    EXPECT_EQ(object_.NameOf(0), u"p");
    EXPECT_EQ(object_.NameOf(1), u"r");
    EXPECT_EQ(object_.NameOf(2), u"s");
    EXPECT_EQ(object_.IndexOfName(u"r"), 1);
    EXPECT_EQ(object_.IndexOfName(u"s"), 2);
    EXPECT_EQ(object_.IndexOfName(u"q"), -1);
    EXPECT_EQ(object_.OldGetField(u"s"), values[3]);
    object_.Delete(0);
    EXPECT_EQ(object_.IndexOfName(u"r"), 0);
    EXPECT_EQ(object_.IndexOfName(u"s"), 1);
    EXPECT_EQ(object_.OldGetField(u"r"), values[2]);
    // Two members remain, so 2 is just past the end and -1 just before the start. Both calls must
    // leave the object as it is.
    object_.Delete(2);
    object_.Delete(-1);
    EXPECT_EQ(object_.Count(), 2);
}

TEST_P(JsonObjectBothWays, RemovingEveryMemberFromTheEndEmptiesTheIndex) {
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) AddNumber(name, 0);
    // Going down from the last position means that no remaining member has to move, unlike in the
    // tests that delete from the front or the middle.
    for (std::int32_t p = object_.Count() - 1; p >= 0; --p) object_.Delete(p);
    EXPECT_EQ(object_.Count(), 0);
    EXPECT_EQ(object_.IndexOfName(u"a"), -1);
    EXPECT_EQ(object_.HashTable().counters(), "Balanced tree root node level is 0");
}

// Removals in any order, of distinct names: every remaining name keeps
// answering its member's position.
TEST_P(JsonObjectBothWays, LookupsFollowRemovalsInAnyOrder) {
    std::vector<std::u16string> model;
    // This gives 58 one-character names, from code 65 to 122, including the six signs between Z
    // and a. Each value is the code of its name, so the expected number can be worked out from the
    // model alone.
    for (char16_t c = u'A'; c <= u'z'; ++c) {
        model.push_back(std::u16string(1, c));
        AddNumber(model.back(), c);
    }
    std::mt19937 rng(7);
    while (!model.empty()) {
        const auto p = std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(rng);
        object_.Delete(static_cast<std::int32_t>(p));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(p));
        // The model loses the same position as the object, so its index q is the expected answer
        // for each name left. Checking all of them after each removal catches a wrong shift at the
        // step that caused it.
        for (std::size_t q = 0; q < model.size(); ++q) {
            ASSERT_EQ(object_.IndexOfName(model[q]), static_cast<std::int32_t>(q));
            ASSERT_EQ(object_.getInt(model[q]), model[q][0]);
        }
    }
    EXPECT_EQ(object_.HashTable().CheckInvariants(), "");
}

TEST_P(JsonObjectBothWays, OldSetFieldReplacesAndGivesTheOldValueBack) {
    TsxJSONbase* old = AddNumber(u"a", 1);
    auto z = TsxJSONstring::Generate(u"z");
    // The address is taken before the move, since z is empty afterwards and could no longer tell
    // which node was handed over.
    TsxJSONbase* const given = z.get();
    const std::unique_ptr<TsxJSONbase> back = object_.OldSetField(u"a", std::move(z));
    EXPECT_EQ(back.get(), old);
    EXPECT_EQ(object_.OldGetField(u"a"), given);
    EXPECT_EQ(object_.Count(), 1);

    auto stray = TsxJSONstring::Generate(u"zz");
    TsxJSONbase* const stray_given = stray.get();
    // No member is called "zz", so the value comes straight back to the caller and no member is
    // created. Replacing never adds.
    EXPECT_EQ(object_.OldSetField(u"zz", std::move(stray)).get(), stray_given);
    EXPECT_EQ(object_.Count(), 1);
    EXPECT_EQ(object_.IndexOfName(u"zz"), -1);

    // None is a value like any other: the member then holds nothing.
    EXPECT_EQ(object_.OldSetField(u"a", nullptr).get(), given);
    // A null result from OldGetField can mean a missing member or one that holds nothing;
    // IndexOfName tells the two apart.
    EXPECT_EQ(object_.OldGetField(u"a"), nullptr);
    EXPECT_EQ(object_.IndexOfName(u"a"), 0);
}

TEST_P(JsonObjectBothWays, SetFieldByIndexResolvesThroughTheName) {
    TsxJSONbase* first = AddNumber(u"a", 1);
    AddNumber(u"a", 2);
    AddNumber(u"", 3);
    auto z = TsxJSONstring::Generate(u"z");
    TsxJSONbase* const given = z.get();
    // Position 1 resolves to the name "a" and from there to member 0. That member takes the new
    // value and gives back its old one, while member 1 keeps its 2.
    EXPECT_EQ(object_.SetFieldByIndexAt(1, std::move(z)).get(), first);
    EXPECT_EQ(object_.Member(0)->ObjValue(), given);
    EXPECT_EQ(object_.Member(1)->ObjValue()->Value(), TaggedValue(2.0));

    // Position 2 has an empty name, 3 equals Count() and -1 is below the range. In each case the
    // caller gets its own node back.
    for (std::int32_t idx : {2, 3, -1}) {
        auto w = TsxJSONstring::Generate(u"w");
        TsxJSONbase* const refused = w.get();
        EXPECT_EQ(object_.SetFieldByIndexAt(idx, std::move(w)).get(), refused) << "idx " << idx;
    }
    EXPECT_EQ(object_.OldGetField(u"")->Value(), TaggedValue(3.0));
}

TEST_P(JsonObjectBothWays, TypedReadersByName) {
    object_.Add(u"flag", true);
    object_.Add(u"n", 2.75);
    object_.Add(u"w", u"\u03A9\u00E9");
    object_.Add(u"s", "caf\xE9");  // 8-bit text
    object_.Add(u"i", -7);
    EXPECT_FALSE(object_.getBoolean(u"missing"));
    EXPECT_TRUE(object_.getBoolean(u"flag"));
    EXPECT_EQ(object_.getDouble(u"n"), 2.75);
    // Reading 2.75 as an integer drops the fraction.
    EXPECT_EQ(object_.getInt(u"n"), 2);
    EXPECT_EQ(object_.getInt(u"i"), -7);
    EXPECT_EQ(object_.getWideString(u"w"), u"\u03A9\u00E9");
    // The omega has no place in 8-bit text and becomes a question mark, while U+00E9 fits and
    // stays. The reader by position yields bytes, so the same member comes out there as "?"
    // followed by E9.
    EXPECT_EQ(object_.getString(u"w"), u"?\u00E9");
    EXPECT_EQ(object_.getString(2), "?\xE9");
    EXPECT_EQ(object_.getWideString(u"s"), u"caf\u00E9");
    EXPECT_EQ(object_.getDouble(u"missing"), 0.0);
    EXPECT_EQ(object_.getString(u"missing"), u"");
    try {
        object_.getBoolean(u"n");
        ADD_FAILURE() << "a number read as a boolean";
    } catch (const InvalidCast& e) {
        EXPECT_STREQ(e.what(), "Invalid class typecast");
    }
    // A missing name yields false, zero or empty text, but a member of the wrong kind throws.
    // Callers cannot treat the two alike.
    EXPECT_THROW(object_.getInt(u"flag"), InvalidCast);
    EXPECT_THROW(object_.getWideString(0), InvalidCast);
    EXPECT_EQ(object_.Count(), 5);
}

TEST_P(JsonObjectBothWays, FieldKeysOfTheBaseClass) {
    TsxJSONbase* value = AddNumber(u"a", 1);
    TsxJSONbase& base = object_;
    // A number as key yields the member record, whereas a name yields the value inside it. A null
    // or unset key yields the object itself.
    TsxJSONbase* record = base.Field(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, object_.Member(0));
    EXPECT_EQ(object_.Member(0)->ObjValue(), value);
    EXPECT_EQ(base.Field(u"a"), value);
    EXPECT_EQ(base.Field(u"b"), nullptr);
    EXPECT_EQ(base.Field(TaggedValue::Null()), &object_);
    EXPECT_EQ(base.Field(TaggedValue()), &object_);
    EXPECT_EQ(base.Field(1), nullptr);
}

// Only member records take a position, so every position keeps holding
// one.
TEST_P(JsonObjectBothWays, ChildTakesOnlyMemberRecords) {
    TsxJSONbase* value = AddNumber(u"a", 1);
    auto stranger = TsxJSONstring::Generate(u"x");
    TsxJSONbase* const given = stranger.get();
    EXPECT_EQ(object_.SetChildAt(0, std::move(stranger)).get(), given);
    // A refused null also comes back as null, which looks just like success. The check of the old
    // value on the next line is what shows that nothing was replaced.
    EXPECT_EQ(object_.SetChildAt(0, nullptr), nullptr);
    EXPECT_EQ(object_.OldGetField(u"a"), value);

    auto record = TsxJSONobjectmethod::Generate(u"a", TsxJSONnumber::Generate(9.0L));
    // With one member, position 1 equals Count(); a record is refused there rather than appended.
    // The refused record was moved away, so a new one is made for the accepted call.
    EXPECT_NE(object_.SetChildAt(1, std::move(record)), nullptr);
    record = TsxJSONobjectmethod::Generate(u"a", TsxJSONnumber::Generate(9.0L));
    EXPECT_EQ(object_.SetChildAt(0, std::move(record)), nullptr);
    EXPECT_EQ(object_.Count(), 1);
    EXPECT_EQ(object_.getInt(u"a"), 9);
}

TEST(JsonObject, WithoutTheIndexNothingIsIndexed) {
    TsxJSONobject object(false);
    object.Add(u"a", 1);
    object.Add(u"b", 2);
    EXPECT_EQ(object.HashTable().IndexOf(u"a"), -1);
    EXPECT_EQ(object.HashTable().counters(), "Balanced tree root node level is 0");
    EXPECT_EQ(object.IndexOfName(u"b"), 1);
}

TEST(JsonObject, WithTheIndexEveryNameIsIndexed) {
    auto object = TsxJSONobject::Generate(true);
    object->Add(u"a", 1);
    object->Add(u"b", 2);
    object->Add(u"c", 3);
    EXPECT_EQ(object->HashTable().IndexOf(u"c"), 2);
    // Three names balance into two levels, against level 0 for an empty table.
    EXPECT_EQ(object->HashTable().counters(), "Balanced tree root node level is 2");
}

// A rename reaches the members but not the index.
TEST(JsonObject, RenamingAMember) {
    struct Case {
        bool use_hash;
        std::int32_t old_name_at;
        std::int32_t new_name_at;
        bool reachable_by_position;
    };
    // With the index on, "a" still leads to 0 and "z" to nothing, so FieldByIndex(0), which looks
    // up the new name, finds no value. With it off, the current names are compared and the results
    // are reversed.
    const Case cases[] = {{true, 0, -1, false}, {false, -1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use_hash ? "index on" : "index off");
        TsxJSONobject object(c.use_hash);
        object.Add(u"a", 1);
        TsxJSONbase* value = object.Member(0)->ObjValue();
        object.Member(0)->SetName(u"z");
        EXPECT_EQ(object.NameOf(0), u"z");
        EXPECT_EQ(object.IndexOfName(u"a"), c.old_name_at);
        EXPECT_EQ(object.IndexOfName(u"z"), c.new_name_at);
        EXPECT_EQ(object.FieldByIndex(0), c.reachable_by_position ? value : nullptr);
    }
}

// An object builds its index only when something needs it. Whatever the
// order of additions, repeated names, renames, replacements and removals,
// it must answer exactly as an object whose index was kept from the start
// (asking for HashTable builds it at once).
TEST(JsonObject, AnIndexBuiltLateAnswersAsOneKeptFromTheStart) {
    std::mt19937 random(7);
    const std::u16string names[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
    for (int round = 0; round < 200; ++round) {
        TsxJSONobject kept(true);
        TsxJSONobject late(true);
        kept.HashTable();
        const int additions = 1 + static_cast<int>(random() % 60);  // on both sides of the scan limit
        for (int i = 0; i < additions; ++i) {
            // Only eight names are in use, so any round with more than eight additions is bound to
            // repeat one.
            const std::u16string& name = names[random() % 8];
            kept.Add(name, i);
            late.Add(name, i);
        }
        // The count is tested on each step because deletions can empty the object, and the modulo
        // below would then divide by zero.
        for (int step = 0; step < 6 && kept.Count() > 0; ++step) {
            const auto at = static_cast<std::int32_t>(random() % static_cast<unsigned>(kept.Count()));
            const std::u16string& name = names[random() % 8];
            switch (random() % 4) {
                case 0:
                    kept.Member(at)->SetName(name);
                    late.Member(at)->SetName(name);
                    break;
                case 1:
                    kept.Delete(at);
                    late.Delete(at);
                    break;
                case 2:
                    // Each object takes ownership of the record it is given, so two equal records
                    // are made.
                    kept.SetChildAt(at, TsxJSONobjectmethod::Generate(name, TsxJSONnumber::Generate(-1.0L)));
                    late.SetChildAt(at, TsxJSONobjectmethod::Generate(name, TsxJSONnumber::Generate(-1.0L)));
                    break;
                default:
                    break;  // a lookup only
            }
            // Both objects are asked for all eight names, present or not, after each step. In step
            // 0 the change comes before this loop has asked late for any name.
            for (const std::u16string& n : names) {
                ASSERT_EQ(late.IndexOfName(n), kept.IndexOfName(n)) << "round " << round << " step " << step;
            }
        }
    }
}

TEST(JsonObject, MemberRecordsAnswerAsBaseNodes) {
    auto record = TsxJSONobjectmethod::Generate(u"m", TsxJSONnumber::Generate(1.0L));
    EXPECT_EQ(record->SelfType(), jsBase);
    EXPECT_TRUE(record->Value().IsNull());
    EXPECT_EQ(record->Count(), 0);
    // A lone record answers a numeric key with itself, unlike an object, which gives the member
    // record at that position.
    EXPECT_EQ(record->Field(0), record.get());
    EXPECT_EQ(record->Name(), u"m");
    // ReplaceValue passes ownership of the former value to the caller, so it can still be examined
    // after the change.
    auto previous = record->ReplaceValue(TsxJSONboolean::Generate(true));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->SelfType(), jsNumber);
    EXPECT_EQ(record->ObjValue()->SelfType(), jsBoolean);

    TsxJSONobjectmethod empty;
    EXPECT_EQ(empty.ObjValue(), nullptr);
    EXPECT_EQ(empty.Name(), u"");
}

}  // namespace
}  // namespace nettoyer
