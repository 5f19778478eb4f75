// The locks this process takes: another process is kept off and told who
// holds them, the system drops them with the process, and the lock file
// goes or stays as asked. fcntl locks never conflict within one process,
// so the other side is always a child.
#include "platform/tool/LockFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/Error.h"
#include "platform/tool/ProcessLocks.h"
#include "tests/support/InChild.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::in_child;
using test_support::LockHolder;
using test_support::TempDir;

// A take ends either in the lock itself or in a LockBusy. The tests check which one before they
// call std::get, since asking for the other alternative throws std::bad_variant_access.
bool taken(const std::variant<std::unique_ptr<LockFile>, LockBusy>& result) {
    return std::holds_alternative<std::unique_ptr<LockFile>>(result);
}

class LockFileTest : public ::testing::Test {
protected:
    std::u16string path() const { return lock_.u16string(); }

    TempDir dir_;
    // Built from dir_, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const fs::path lock_ = dir_ / "the lock";
};

TEST_F(LockFileTest, AnotherProcessIsKeptOffAndToldTheHolder) {
    // The result owns the lock, so it has to stay alive while the children below look at it.
    auto held = LockFile::take(path(), LockFile::Removal::Remove);
    ASSERT_TRUE(taken(held));
    // The child answers with a number, 0 for a pass, because an expectation that failed inside it
    // would be recorded in the child's own memory. Its parent is this process, so getppid() is the
    // holder's id that the probe should report.
    EXPECT_EQ(in_child([this] {
                  const LockProbe probe = probe_lock(path());
                  return probe.hold == LockHold::Held && probe.holder == static_cast<std::uint32_t>(::getppid()) ? 0
                                                                                                                 : 1;
              }),
              0);
    EXPECT_EQ(in_child([this] {
                  const auto other = LockFile::take(path(), LockFile::Removal::Remove);
                  const LockBusy* busy = std::get_if<LockBusy>(&other);
                  return busy != nullptr && busy->holder == static_cast<std::uint32_t>(::getppid()) ? 0 : 1;
              }),
              0);
    // The child asked for Removal::Remove too, yet being refused must not delete a file that
    // someone else has locked.
    EXPECT_TRUE(fs::exists(lock_));
}

TEST_F(LockFileTest, TheFileGoesOrStaysAsAsked) {
    const struct {
        const char* what;
        LockFile::Removal removal;
        bool there_before;
        bool there_after;
    } cases[] = {
        {"kept", LockFile::Removal::Keep, false, true},
        {"removed", LockFile::Removal::Remove, true, false},
        {"removed, made by the lock", LockFile::Removal::RemoveIfCreated, false, false},
        {"kept, there before", LockFile::Removal::RemoveIfCreated, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The "kept" case leaves its file behind; clearing it lets there_before alone decide what
        // each case starts from.
        fs::remove(lock_);
        if (c.there_before) test_support::write_file(lock_, "");
        {
            // The inner scope ends the lock before the checks below, since the file goes or stays
            // when the LockFile is destroyed.
            auto held = LockFile::take(path(), c.removal);
            ASSERT_TRUE(taken(held));
            EXPECT_TRUE(fs::is_regular_file(lock_));
        }
        EXPECT_EQ(fs::exists(lock_), c.there_after);
        // Free is expected both for a file that stayed and for a name with no file at all.
        EXPECT_EQ(in_child([this] { return probe_lock(path()).hold == LockHold::Free ? 0 : 1; }), 0);
    }
}

TEST_F(LockFileTest, ABusyLockIsWaitedForUntilItsHolderLetsGo) {
    // A raw pointer, because the thread below ends the hold in the middle of the test by deleting
    // it.
    const LockHolder* holder = new LockHolder(lock_);
    // The holder keeps the lock through these 300 ms, so the wait runs out and names it. The
    // second wait starts with the lock still held, and the release about 300 ms later falls well
    // within its 10 s.
    const auto busy = LockFile::take_waiting(path(), LockFile::Removal::Remove, std::chrono::milliseconds(300));
    ASSERT_FALSE(taken(busy));
    EXPECT_EQ(std::get<LockBusy>(busy).holder, static_cast<std::uint32_t>(holder->pid()));
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        delete holder;
    });
    const auto later = LockFile::take_waiting(path(), LockFile::Removal::Remove, std::chrono::seconds(10));
    // Joined before the check, as destroying a std::thread that is still joinable ends the
    // program.
    release.join();
    EXPECT_TRUE(taken(later));
}

// A lock whose file was renamed away no longer keeps anyone off; the
// name, taken anew by someone else, is not removed by the old lock.
TEST_F(LockFileTest, ALockFileRenamedAwayIsNoLongerAtItsName) {
    {
        auto held = LockFile::take(path(), LockFile::Removal::Remove);
        ASSERT_TRUE(taken(held));
        EXPECT_TRUE(std::get<std::unique_ptr<LockFile>>(held)->still_at_name());
        fs::rename(lock_, dir_ / "elsewhere");
        test_support::write_file(lock_, "someone else's");
        EXPECT_FALSE(std::get<std::unique_ptr<LockFile>>(held)->still_at_name());
    }
    // Removal::Remove was asked for, yet neither file goes: the name now belongs to another file,
    // and the locked one is not followed to its new name.
    EXPECT_EQ(test_support::read_file(lock_), "someone else's");
    EXPECT_TRUE(fs::exists(dir_ / "elsewhere"));
}

TEST_F(LockFileTest, NothingButARegularFileIsTaken) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a link to a file", [this](const fs::path& p) { test_support::write_file(dir_ / "target", "t"); fs::create_symlink(dir_ / "target", p); }},
        {"a dangling link", [this](const fs::path& p) { fs::create_symlink(dir_ / "nowhere", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not what it points to, so "target" outlives its case and can
        // be read at the end. A folder left by the case before goes the same way.
        fs::remove_all(lock_);
        c.make(lock_);
        EXPECT_THROW(LockFile::take(path(), LockFile::Removal::Remove), FileCreateError);
        // Creating a file through the dangling link would have made "nowhere".
        EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    }
    EXPECT_EQ(test_support::read_file(dir_ / "target"), "t");
}

TEST_F(LockFileTest, ALockLinkIsMadeOnlyWhereTheNameIsFree) {
    EXPECT_EQ(lock_style(), LockStyle::AdvisoryWithLink);
    EXPECT_TRUE(create_lock_link(path(), u"127.0.0.1:+42"));
    EXPECT_EQ(fs::read_symlink(lock_), "127.0.0.1:+42");
    // A taken name is an ordinary answer, false, and the first link keeps its target. A missing
    // folder is an error and throws.
    EXPECT_FALSE(create_lock_link(path(), u"127.0.0.1:+43"));
    EXPECT_EQ(fs::read_symlink(lock_), "127.0.0.1:+42");
    EXPECT_THROW(create_lock_link((dir_ / "no folder" / "lock").u16string(), u"x"), FileCreateError);
}

}  // namespace
}  // namespace nettoyer
