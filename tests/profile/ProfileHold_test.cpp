// The profile held as the browser holds it: a browser (played by a child
// process asking the lock as the tool's own listing does) finds it held by
// this process, and the hold leaves the folder as it found it. Also which
// folder a file's path makes a profile.
#include "profile/ProfileHold.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/support/InChild.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestFiles.h"

namespace nettoyer::profile {
namespace {

namespace fs = std::filesystem;
using test_support::in_child;
using test_support::LockHolder;
using test_support::TempDir;

// Drives ProfileHold::take, lost() and profile_folder_of on a temporary directory that plays the
// profile folder. take yields either an owned hold or the ProfileLock that stands in its way, so
// the tests assert which alternative they got before reading it. While a hold lives, the folder's
// lock link names this process; once it is destroyed, names() lists the folder again for
// comparison with the listing from before. Two tests run a table of cases in one folder and clear
// its lock files before each case.
std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename());
    return found;
}

class ProfileHoldTest : public ::testing::Test {
protected:
    std::u16string folder() const { return dir_.path().u16string(); }
    std::string ours() const { return "127.0.0.1:+" + std::to_string(::getpid()); }

    TempDir dir_;
};

TEST_F(ProfileHoldTest, ABrowserFindsTheProfileHeldByThisProcess) {
    // false has to come first: the .parentlock written for the second round would otherwise still
    // be there for the round that needs none.
    for (const bool parentlock_there : {false, true}) {
        SCOPED_TRACE(parentlock_there ? ".parentlock there" : "no .parentlock");
        if (parentlock_there) test_support::write_file(dir_ / ".parentlock", "");
        // Taken after the optional write, so the comparison below covers both duties: a
        // .parentlock that the hold made must go, and one that was there before must stay.
        const std::set<std::string> before = names(dir_.path());
        {
            // The inner block ends the hold's life, so the checks after it see the folder once
            // released.
            auto taken = ProfileHold::take(folder());
            ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ProfileHold>>(taken));
            EXPECT_EQ(fs::read_symlink(dir_ / "lock"), ours());
            // Asked from a child so that the asker is not the holder. Inside the child getppid()
            // is this test's process, the id expected in both pid and description. The verdict
            // comes back as 0 or 1, because a failed expectation recorded in the child would not
            // reach this process.
            EXPECT_EQ(in_child([this] {
                          const ProfileLock lock = profile_lock(folder());
                          return lock.state == LockState::Held && lock.pid == static_cast<std::uint32_t>(::getppid()) &&
                                         lock.description == "held by process " + std::to_string(::getppid()) +
                                                                 " (.parentlock is locked)"
                                     ? 0
                                     : 1;
                      }),
                      0);
            EXPECT_EQ(std::get<std::unique_ptr<ProfileHold>>(taken)->lost(), std::nullopt);
        }
        EXPECT_EQ(names(dir_.path()), before);
        EXPECT_EQ(in_child([this] { return profile_lock(folder()).state == LockState::Free ? 0 : 1; }), 0);
    }
}

TEST_F(ProfileHoldTest, AHeldProfileIsNotTaken) {
    {
        // Lives only in this block, so the second half of the test starts with no lock on
        // .parentlock; the file itself is removed after it.
        const LockHolder browser(dir_ / ".parentlock");
        auto taken = ProfileHold::take(folder());
        ASSERT_TRUE(std::holds_alternative<ProfileLock>(taken));
        EXPECT_EQ(std::get<ProfileLock>(taken).description,
                  "held by process " + std::to_string(browser.pid()) + " (.parentlock is locked)");
        EXPECT_FALSE(fs::exists(dir_ / "lock"));
    }
    fs::remove(dir_ / ".parentlock");
    // A link naming a running process holds the profile even without the
    // lock file, as it does for the browser.
    const LockHolder other(dir_ / "elsewhere");
    // The helper locks an unrelated file here. It only supplies the id of a process that is
    // running and is not this one.
    const std::string link = "127.0.0.1:+" + std::to_string(other.pid());
    fs::create_symlink(link, dir_ / "lock");
    auto taken = ProfileHold::take(folder());
    ASSERT_TRUE(std::holds_alternative<ProfileLock>(taken));
    EXPECT_EQ(std::get<ProfileLock>(taken).description,
              "held by process " + std::to_string(other.pid()) + " (the lock link '" + link + "' names it)");
    // A refused take must leave the other process's link untouched and no .parentlock of its own
    // behind.
    EXPECT_EQ(fs::read_symlink(dir_ / "lock"), link);
    EXPECT_FALSE(fs::exists(dir_ / ".parentlock"));
}

TEST_F(ProfileHoldTest, AStaleLinkIsReplacedAndGoesWithTheHold) {
    // The process named has ended, so the link is stale and must not block the take.
    fs::create_symlink("127.0.0.1:+" + std::to_string(test_support::ended_process_id()), dir_ / "lock");
    {
        auto taken = ProfileHold::take(folder());
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ProfileHold>>(taken));
        EXPECT_EQ(fs::read_symlink(dir_ / "lock"), ours());
    }
    // symlink_status looks at the link itself. A plain exists() on the path would follow the link
    // to a target that is no real file and say false even with the link still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "lock")));
}

TEST_F(ProfileHoldTest, AHoldWhoseFilesChangedIsLost) {
    const struct {
        const char* what;
        // Run while the hold is alive, to play another process altering the folder behind its
        // back.
        std::function<void(const fs::path&)> change;
        std::string why;
    } cases[] = {
        {"the lock file renamed away", [](const fs::path& d) { fs::rename(d / ".parentlock", d / "moved"); },
         "its lock file " + (dir_ / ".parentlock").string() + " was removed or replaced meanwhile"},
        {"the link changed",
         [](const fs::path& d) {
             // The old link has to go first, as create_symlink fails on a name already in use.
             fs::remove(d / "lock");
             fs::create_symlink("127.0.0.1:+1", d / "lock");
         },
         "its lock link " + (dir_ / "lock").string() + " was changed meanwhile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, such as "moved" or the foreign link. Removing a name
        // that is not there is no error, so the first round passes through too.
        for (const char* name : {".parentlock", "lock", "moved"}) fs::remove(dir_ / name);
        auto taken = ProfileHold::take(folder());
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ProfileHold>>(taken));
        c.change(dir_.path());
        // lost() names the file that changed, and its full path is part of the text compared.
        EXPECT_EQ(std::get<std::unique_ptr<ProfileHold>>(taken)->lost(), c.why);
    }
    // A link another process put there stays when the hold goes.
    EXPECT_EQ(fs::read_symlink(dir_ / "lock"), "127.0.0.1:+1");
}

TEST_F(ProfileHoldTest, AFileInAProfileFolderOrOneBelowIsInThatProfile) {
    const fs::path profile = dir_ / "p";
    fs::create_directories(profile / "sessionstore-backups" / "deeper");
    fs::create_directories(dir_ / "plain");
    // A folder counts when it holds one of the three lock names, and only the file's own folder
    // and the one above are looked at. So recovery.jsonlz4 in sessionstore-backups finds the
    // profile, but x in deeper does not; nullopt stands for no profile.
    const struct {
        const char* what;
        const char* lock_file;  // made in the profile folder
        fs::path file;
        std::optional<fs::path> folder;
    } cases[] = {
        {"beside .parentlock", ".parentlock", profile / "sessionstore.jsonlz4", profile},
        {"beside parent.lock", "parent.lock", profile / "sessionstore.jsonlz4", profile},
        {"beside a stale link", "lock", profile / "sessionstore.jsonlz4", profile},
        {"one folder below", ".parentlock", profile / "sessionstore-backups" / "recovery.jsonlz4", profile},
        {"two folders below", ".parentlock", profile / "sessionstore-backups" / "deeper" / "x", std::nullopt},
        {"no lock file", nullptr, profile / "sessionstore.jsonlz4", std::nullopt},
        {"elsewhere", ".parentlock", dir_ / "plain" / "s.jsonlz4", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {".parentlock", "parent.lock", "lock"}) fs::remove(profile / name);
        if (c.lock_file != nullptr) {
            // The lock name is made as a dangling link, so finding it takes a look at the link
            // itself, not at its target.
            if (std::string(c.lock_file) == "lock") {
                fs::create_symlink("127.0.0.1:+1", profile / "lock");
            } else {
                test_support::write_file(profile / c.lock_file, "");
            }
        }
        const std::optional<std::u16string> found = profile_folder_of(c.file.u16string());
        EXPECT_EQ(found.has_value(), c.folder.has_value());
        // The expectation above does not stop the test, so both values are checked before they are
        // dereferenced.
        if (found && c.folder) {
            EXPECT_EQ(*found, c.folder->u16string());
        }
    }
}

// Paths relative to the working folder: a bare name is in ".", and the
// folder above "." is "..".
TEST_F(ProfileHoldTest, ARelativePathIsLookedUpFromTheWorkingFolder) {
    fs::create_directories(dir_ / "p" / "sessionstore-backups");
    test_support::write_file(dir_ / "p" / ".parentlock", "");
    // The working folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    const fs::path before = fs::current_path();
    fs::current_path(dir_ / "p" / "sessionstore-backups");
    // The file's folder is "." and has no lock file; the folder above it, "./..", is p, which
    // holds .parentlock. The last path of these three names a file in p directly, so its own
    // folder ".." is the answer.
    EXPECT_EQ(profile_folder_of(u"recovery.jsonlz4"), u"./..");
    EXPECT_EQ(profile_folder_of(u"./recovery.jsonlz4"), u"./..");
    EXPECT_EQ(profile_folder_of(u"../sessionstore.jsonlz4"), u"..");
    fs::current_path(dir_ / "p");
    EXPECT_EQ(profile_folder_of(u"sessionstore.jsonlz4"), u".");
    fs::current_path(before);
}

}  // namespace
}  // namespace nettoyer::profile
