#include "session/SessionView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "json/uSxJSON.h"

namespace nettoyer {
namespace {

// What a tab's "pinned" says, as both the cleaning rules and the report
// read it: absent is not pinned, a non-boolean says nothing (and stops the
// rules); a name that differs in case is another name.
TEST(SessionViewTest, PinnedStateOfATab) {
    const struct {
        const char* tab;
        PinnedState state;
    } cases[] = {
        {R"({"pinned":true})", PinnedState::Yes},
        {R"({"pinned":false})", PinnedState::No},
        {R"({})", PinnedState::No},
        {R"({"Pinned":true})", PinnedState::No},
        {R"({"pinned":"true"})", PinnedState::NotABoolean},
        {R"({"pinned":1})", PinnedState::NotABoolean},
        {R"({"pinned":null})", PinnedState::NotABoolean},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const std::unique_ptr<TsxJSONbase> tab = TsxJSON::ParseText(c.tab);
        const TsxJSONobject* object = as_object(tab.get());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(pinned_state(*object), c.state);
    }
}

TEST(SessionViewTest, MembersOfTheRightKindOnly) {
    const std::unique_ptr<TsxJSONbase> root = TsxJSON::ParseText(R"({"windows":[{}],"tabs":{},"n":1})");
    ASSERT_NE(list_member(root.get(), kWindowsMember), nullptr);
    EXPECT_EQ(list_member(root.get(), kWindowsMember)->Count(), 1);
    EXPECT_EQ(list_member(root.get(), kTabsMember), nullptr);  // an object, not a list
    EXPECT_NE(member_of(root.get(), kTabsMember), nullptr);
    EXPECT_EQ(member_of(root.get(), u"missing"), nullptr);
    EXPECT_EQ(member_of(member_of(root.get(), u"n"), u"x"), nullptr);  // no object to look in
    EXPECT_EQ(as_object(static_cast<const TsxJSONbase*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace nettoyer
