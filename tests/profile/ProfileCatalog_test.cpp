// Which profile a command line means, in folders whose names hold spaces
// and non-ASCII characters.
#include "profile/ProfileCatalog.h"

#include <gtest/gtest.h>
#include "profile/ProfileError.h"
#include "tests/support/TestFiles.h"

namespace nettoyer::profile {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Two roots with a list each and a third place with none. "twin" is in both lists, "gone" is
// listed without a folder, and p4 is a folder that no list mentions.
class FindProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const fs::path& folder : {new_root_ / "p1.dé jà", new_root_ / "p2.twin", old_root_ / "p3.twin", old_root_ / "p4"}) {
            fs::create_directories(folder);
        }
        test_support::write_file(new_root_ / "profiles.ini",
                            "[Profile0]\nName=déjà vu\nIsRelative=1\nPath=p1.dé jà\n"
                            "[Profile1]\nName=twin\nIsRelative=1\nPath=p2.twin\n"
                            "[Profile2]\nName=gone\nIsRelative=1\nPath=nowhere\n");
        test_support::write_file(old_root_ / "profiles.ini",
                            "[Profile0]\nName=twin\nIsRelative=1\nPath=p3.twin\n");
    }
    // The empty package fields make the messages show plain "Firefox", with no package in
    // parentheses.
    static ProfilePlace place(const fs::path& folder) { return {{"Firefox", "", ""}, folder.u16string()}; }
    // The order counts, as profiles are found in the order of their places. The last one has no
    // profiles.ini, which is no error while another place has one.
    std::vector<ProfilePlace> roots() const { return {place(new_root_), place(old_root_), place(dir_ / "none")}; }

    TempDir dir_;
    // Both roots are built from dir_ and so must be declared after it.
    const fs::path new_root_ = dir_ / "config dir" / "mozilla" / "firefox";
    const fs::path old_root_ = dir_ / "ancien" / ".mozilla" / "firefox";
};

// What is wanted may be a profile's name or the path of its folder. A listed folder brings the
// name from its list; the unlisted p4 is named after its last component. With a trailing slash the
// name is still "p4", although std::filesystem gives "p4/" an empty filename, and the folder keeps
// the slash as it was typed.
TEST_F(FindProfileTest, ByNameOrByFolder) {
    const struct {
        std::string wanted;
        std::string name;
        fs::path folder;
    } cases[] = {
        {"déjà vu", "déjà vu", new_root_ / "p1.dé jà"},
        {(new_root_ / "p1.dé jà").string(), "déjà vu", new_root_ / "p1.dé jà"},
        {(old_root_ / "p3.twin").string(), "twin", old_root_ / "p3.twin"},
        {(old_root_ / "p4").string(), "p4", old_root_ / "p4"},
        {(old_root_ / "p4/").string(), "p4", old_root_ / "p4/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        const std::vector<Profile> profiles = find_profiles(roots(), c.wanted);
        // Stops the test here on an empty result, on which front() would be undefined.
        ASSERT_EQ(profiles.size(), 1u);
        EXPECT_EQ(profiles.front().name, c.name);
        EXPECT_EQ(profiles.front().folder, c.folder.u16string());
    }
}

// Which of two is meant is the command line's to say: both are given.
TEST_F(FindProfileTest, TwoOfOneNameAreBothFound) {
    const std::vector<Profile> profiles = find_profiles(roots(), "twin");
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].folder, (new_root_ / "p2.twin").u16string());
    EXPECT_EQ(profiles[1].folder, (old_root_ / "p3.twin").u16string());
}

// The first line says what happened; the candidates follow, one a line
// (each after a '\n' that the printer indents).
TEST_F(FindProfileTest, WhatMatchesNoneOrTwoIsOneClearLine) {
    // An unknown name lists the candidates, and "twin" appears once among them although two
    // profiles bear it. A listed profile without its folder gets an error of its own that names
    // the folder.
    const struct {
        std::string wanted;
        std::string error;
    } cases[] = {
        {"nobody", "no profile or folder named 'nobody'; the profiles:\n'déjà vu' (Firefox)\n'twin' (Firefox)\n'gone' (Firefox)"},
        {"gone", "profile 'gone': its folder " + (new_root_ / "nowhere").string() + " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        try {
            find_profiles(roots(), c.wanted);
            // Reached only if nothing was thrown; without it the test would pass silently.
            ADD_FAILURE() << "no error";
        } catch (const ProfileError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST_F(FindProfileTest, ABadListIsNamedWithTheOthersStillRead) {
    // Replaces the good list from SetUp with one whose section header is never closed. The three
    // profiles left are those of the new root.
    test_support::write_file(old_root_ / "profiles.ini", "[Profile0\n");
    const Catalog catalog = read_catalog(roots());
    ASSERT_EQ(catalog.profiles.size(), 3u);
    // One problem only: the place without any list is not reported as one.
    EXPECT_EQ(catalog.problems,
              (std::vector<std::string>{old_root_.string() + ": profiles.ini line 1: a section header must be [NAME]"}));
    try {
        find_profiles(roots(), "nobody");
        ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
        // The bad list is named in the not-found error as well, since the profile wanted may have
        // been in it.
        EXPECT_NE(std::string(e.what()).find("\n" + catalog.problems.front()), std::string::npos) << e.what();
    }
}

// A Path holding a NUL byte is shown as \0, as every path is, rather than
// cutting the message there.
TEST_F(FindProfileTest, AFolderWithANulIsShownWhole) {
    static constexpr char kList[] = "[Profile0]\nName=nul\nIsRelative=1\nPath=no\0where\n";
    // The length is given because a string built from the bare pointer would end at the NUL
    // inside. sizeof also counts the literal's closing NUL, hence the 1 taken off.
    test_support::write_file(old_root_ / "profiles.ini", std::string(kList, sizeof kList - 1));
    try {
        find_profiles(roots(), "nul");
        ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
        // The double backslash in the literal stands for two visible characters, a backslash and a
        // zero.
        EXPECT_EQ(std::string(e.what()), "profile 'nul': its folder " + (old_root_ / "no\\0where").string() +
                                             " does not exist");
    }
}

TEST_F(FindProfileTest, NoListAnywhere) {
    // With no list in any place, reading the catalog throws and names each folder searched. The
    // third place has a package, which is why its line ends in nested parentheses.
    const std::vector<ProfilePlace> none = {place(dir_ / "a"), place(dir_ / "b"),
                                            {{"Firefox", "Snap", "firefox-snap"}, (dir_ / "c").u16string()}};
    try {
        read_catalog(none);
        ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
        EXPECT_EQ(std::string(e.what()), "no profiles.ini found; looked in:\n" + (dir_ / "a").string() + " (Firefox)\n" +
                                             (dir_ / "b").string() + " (Firefox)\n" + (dir_ / "c").string() +
                                             " (Firefox (Snap))");
    }
    // A folder named directly needs no list.
    EXPECT_EQ(find_profiles(none, (old_root_ / "p4").string()).front().name, "p4");
}

}  // namespace
}  // namespace nettoyer::profile
