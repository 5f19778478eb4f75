// Where the profile lists are looked for, and which profile a command line
// means, in folders whose names hold spaces and non-ASCII characters.
#include "profile/ProfileCatalog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "profile/ProfileError.h"
#include "tests/support/TestFiles.h"

namespace nettoyer::profile {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Sets or unsets the environment variables for the test's lifetime.
class Environment {
public:
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ProfileCatalogTest, TheRootsComeFromTheEnvironment) {
    const struct {
        const char* home;
        const char* xdg;
        const char* appdata;
        std::vector<std::u16string> roots;
    } cases[] = {
        {"/h", nullptr, nullptr, {u"/h/.config/mozilla/firefox", u"/h/.mozilla/firefox"}},
        {"/h/", "/x", nullptr, {u"/x/mozilla/firefox", u"/h/.mozilla/firefox"}},
        {nullptr, nullptr, "C:\\Users\\u\\AppData\\Roaming", {u"C:\\Users\\u\\AppData\\Roaming\\Mozilla\\Firefox"}},
        {"", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home ? c.home : "no HOME");
        const Environment environment{{"HOME", c.home}, {"XDG_CONFIG_HOME", c.xdg}, {"APPDATA", c.appdata}};
        EXPECT_EQ(profile_roots(), c.roots);
    }
}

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
    std::vector<std::u16string> roots() const { return {new_root_.u16string(), old_root_.u16string(), (dir_ / "none").u16string()}; }

    TempDir dir_;
    const fs::path new_root_ = dir_ / "config dir" / "mozilla" / "firefox";
    const fs::path old_root_ = dir_ / "ancien" / ".mozilla" / "firefox";
};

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
        const Profile profile = find_profile(roots(), c.wanted);
        EXPECT_EQ(profile.name, c.name);
        EXPECT_EQ(profile.folder, c.folder.u16string());
    }
}

TEST_F(FindProfileTest, WhatMatchesNoneOrTwoIsOneClearLine) {
    const struct {
        std::string wanted;
        std::string error;
    } cases[] = {
        {"nobody", "no profile or folder named 'nobody' (profiles: 'déjà vu', 'twin', 'gone', 'twin')"},
        {"twin", "2 profiles are named 'twin' (" + (new_root_ / "p2.twin").string() + ", " +
                     (old_root_ / "p3.twin").string() + "); name its folder instead"},
        {"gone", "profile 'gone': its folder " + (new_root_ / "nowhere").string() + " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        try {
            find_profile(roots(), c.wanted);
            ADD_FAILURE() << "no error";
        } catch (const ProfileError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST_F(FindProfileTest, ABadListIsNamedWithTheOthersStillRead) {
    test_support::write_file(old_root_ / "profiles.ini", "[Profile0\n");
    const Catalog catalog = read_catalog(roots());
    ASSERT_EQ(catalog.profiles.size(), 3u);
    EXPECT_EQ(catalog.problems,
              (std::vector<std::string>{old_root_.string() + ": profiles.ini line 1: a section header must be [NAME]"}));
    try {
        find_profile(roots(), "nobody");
        ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
        EXPECT_NE(std::string(e.what()).find("; " + catalog.problems.front()), std::string::npos) << e.what();
    }
}

// A Path holding a NUL byte is shown as \0, as every path is, rather than
// cutting the message there.
TEST_F(FindProfileTest, AFolderWithANulIsShownWhole) {
    static constexpr char kList[] = "[Profile0]\nName=nul\nIsRelative=1\nPath=no\0where\n";
    test_support::write_file(old_root_ / "profiles.ini", std::string(kList, sizeof kList - 1));
    try {
        find_profile(roots(), "nul");
        ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
        EXPECT_EQ(std::string(e.what()), "profile 'nul': its folder " + (old_root_ / "no\\0where").string() +
                                             " does not exist");
    }
}

TEST_F(FindProfileTest, NoListAnywhere) {
    const std::vector<std::u16string> none = {(dir_ / "a").u16string(), (dir_ / "b").u16string()};
    try {
        read_catalog(none);
        ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
        EXPECT_EQ(std::string(e.what()), "no profiles.ini found (looked in " + (dir_ / "a").string() + ", " +
                                             (dir_ / "b").string() + ")");
    }
    // A folder named directly needs no list.
    EXPECT_EQ(find_profile(none, (old_root_ / "p4").string()).name, "p4");
}

}  // namespace
}  // namespace nettoyer::profile
