// What a profiles.ini lists, and the clear line for one that lists nothing
// usable.
#include "profile/ProfileList.h"

#include <gtest/gtest.h>

#include "profile/ProfileError.h"

namespace nettoyer::profile {
namespace {

// Runs list_profiles on ini text given as strings, with a root path that is only joined to and
// need not exist. One table pairs texts with the profiles expected, in order, as Expected values;
// the other pairs unusable texts with the exact message of the ProfileError thrown. A separate
// test covers a root written with backslashes.
struct Expected {
    std::string name;
    std::u16string folder;
    bool is_default;
};

TEST(ProfileListTest, ListsEachProfileWithItsFolderAndTheDefault) {
    const struct {
        const char* what;
        // Profiles come back in the order of the text, not by section number: [Profile1] before
        // [Profile0] gives a, then b. IsRelative=1 joins Path to the root, so a.a becomes /r/a.a,
        // while IsRelative=0 leaves /else/b as it is. Blanks around a key or value are trimmed,
        // but those within a value stay.
        std::string profiles_ini;
        // An installation's Default names a profile by its Path and overrides Default=1. With
        // Default=a.a here, a is the default although b carries Default=1. In profiles.ini the
        // same entry sits in an [Install...] section.
        std::string installs_ini;
        std::vector<Expected> expected;
    } cases[] = {
        {"as the browser writes it",
         "[Profile0]\nName=testprof\nIsRelative=1\nPath=x3x4fl05.testprof\n\n[General]\nStartWithLastProfile=1\n",
         "", {{"testprof", u"/r/x3x4fl05.testprof", false}}},
        {"Default=1 without installations",
         "[Profile1]\nName=a\nIsRelative=1\nPath=a.a\n[Profile0]\nName=b\nIsRelative=0\nPath=/else/b\nDefault=1\n", "",
         {{"a", u"/r/a.a", false}, {"b", u"/else/b", true}}},
        {"an installation's default wins over Default=1",
         "[Install4F96D1932A9F858E]\nDefault=Profiles/b.b\n[Profile0]\nName=a\nIsRelative=1\nPath=Profiles/a.a\n"
         "Default=1\n[Profile1]\nName=b\nIsRelative=1\nPath=Profiles/b.b\n",
         "", {{"a", u"/r/Profiles/a.a", false}, {"b", u"/r/Profiles/b.b", true}}},
        {"installs.ini names it",
         "[Profile0]\nName=a\nIsRelative=1\nPath=a.a\n[Profile1]\nName=b\nIsRelative=1\nPath=b.b\nDefault=1\n",
         "[4F96D1932A9F858E]\nDefault=a.a\nLocked=1\n", {{"a", u"/r/a.a", true}, {"b", u"/r/b.b", false}}},
        {"CR LF, a byte-order mark, comments, spaces and non-ASCII",
         "\xEF\xBB\xBF; made by hand\r\n[Profile0]\r\n  Name = caf\xC3\xA9 et th\xC3\xA9 \r\nIsRelative=1\r\n"
         "# a comment\r\nPath=dossier \xC3\xA9t\xC3\xA9\r\n",
         "", {{"caf\xC3\xA9 et th\xC3\xA9", u"/r/dossier \u00e9t\u00e9", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ListedProfile> listed = list_profiles(u"/r", c.profiles_ini, c.installs_ini);
        // Has to stop the case on a mismatch, since the loop indexes both vectors by the same i.
        ASSERT_EQ(listed.size(), c.expected.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].name, c.expected[i].name);
            EXPECT_EQ(listed[i].folder, c.expected[i].folder);
            EXPECT_EQ(listed[i].is_default, c.expected[i].is_default);
        }
    }
}

TEST(ProfileListTest, ABackslashedRootKeepsItsStyle) {
    // The root's separator decides: the slash in Profiles/a.a becomes a backslash, so the folder
    // never mixes the two styles.
    const std::vector<ListedProfile> listed =
        list_profiles(u"C:\\Users\\u\\AppData\\Roaming\\Mozilla\\Firefox", "[Profile0]\nName=a\nIsRelative=1\nPath=Profiles/a.a\n", "");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].folder, u"C:\\Users\\u\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\a.a");
}

TEST(ProfileListTest, WhatCannotBeUsedIsOneClearLine) {
    const struct {
        const char* what;
        // The binary case passes its length of 10, three control bytes and seven letters and
        // digits. Without it the leading NUL would make the string empty, and the empty-file
        // message would come instead.
        std::string profiles_ini;
        std::string installs_ini;
        std::string error;
    } cases[] = {
        {"empty", "", "", "profiles.ini lists no profile: the file is empty"},
        {"blank lines only", "\n\r\n  \n", "", "profiles.ini lists no profile: the file is empty"},
        {"no profile section", "[General]\nVersion=2\n", "", "profiles.ini lists no profile: it has no [ProfileN] section"},
        {"a line of no kind", "[Profile0]\nName=a\nthis is not ini\n", "",
         "profiles.ini line 3: neither a [SECTION] nor a KEY=VALUE line"},
        {"an unclosed header", "[Profile0\nName=a\n", "", "profiles.ini line 1: a section header must be [NAME]"},
        {"a header of blanks only", "[ \t ]\nName=a\n", "", "profiles.ini line 1: a section header must be [NAME]"},
        {"an entry before a section", "Name=a\n[Profile0]\n", "", "profiles.ini line 1: KEY=VALUE before any [SECTION]"},
        {"no Path", "[Profile0]\nName=a\nIsRelative=1\n", "", "profiles.ini [Profile0] has no Path"},
        {"no Name", "[Profile0]\nPath=a\n", "", "profiles.ini [Profile0] has no Name"},
        {"a malformed installs.ini", "[Profile0]\nName=a\nPath=a\n", "garbage\n",
         "installs.ini line 1: neither a [SECTION] nor a KEY=VALUE line"},
        {"binary bytes", std::string("\x00\x01\x02mozLz40", 10), "",
         "profiles.ini line 1: neither a [SECTION] nor a KEY=VALUE line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            list_profiles(u"/r", c.profiles_ini, c.installs_ini);
            // Reached only if nothing was thrown; without it a text wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ProfileError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

}  // namespace
}  // namespace nettoyer::profile
