// The lock state of a profile folder, from the files a running browser
// keeps there, with the hold played by a child process.
#include "profile/ProfileLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/LockHolder.h"
#include "tests/support/TestFiles.h"

namespace nettoyer::profile {
namespace {

namespace fs = std::filesystem;
using test_support::LockHolder;
using test_support::TempDir;

std::u16string folder_of(const TempDir& dir) { return dir.path().u16string(); }

void lock_link(const TempDir& dir, const std::string& target) { fs::create_symlink(target, dir / "lock"); }

TEST(ProfileLockTest, NothingThereIsFree) {
    const TempDir dir;
    test_support::write_file(dir / ".parentlock", "");
    const ProfileLock lock = profile_lock(folder_of(dir));
    EXPECT_EQ(lock.state, LockState::Free);
    EXPECT_FALSE(lock.pid);
}

TEST(ProfileLockTest, AWriteLockOnParentlockHoldsItWithTheHoldersId) {
    const TempDir dir;
    const LockHolder holder(dir / ".parentlock");
    const ProfileLock lock = profile_lock(folder_of(dir));
    EXPECT_EQ(lock.state, LockState::Held);
    EXPECT_EQ(lock.pid, static_cast<std::uint32_t>(holder.pid()));
    EXPECT_EQ(lock.description, "held by process " + std::to_string(holder.pid()) + " (.parentlock is locked)");
}

// A link naming a dead process, beside a .parentlock that someone holds,
// is no stale lock: the holder is the browser.
TEST(ProfileLockTest, AHeldParentlockWinsOverADeadLink) {
    const TempDir dir;
    lock_link(dir, "127.0.0.1:+" + std::to_string(test_support::ended_process_id()));
    const LockHolder holder(dir / ".parentlock");
    EXPECT_EQ(profile_lock(folder_of(dir)).state, LockState::Held);
}

TEST(ProfileLockTest, ALinkNamingARunningProcessHoldsIt) {
    const TempDir dir;
    lock_link(dir, "10.0.0.1:+" + std::to_string(::getpid()));
    const ProfileLock lock = profile_lock(folder_of(dir));
    EXPECT_EQ(lock.state, LockState::Held);
    EXPECT_EQ(lock.pid, static_cast<std::uint32_t>(::getpid()));
}

TEST(ProfileLockTest, ALinkLeftByAnEndedProcessIsStale) {
    const TempDir dir;
    const pid_t gone = test_support::ended_process_id();
    lock_link(dir, "127.0.0.1:+" + std::to_string(gone));
    test_support::write_file(dir / ".parentlock", "");
    const ProfileLock lock = profile_lock(folder_of(dir));
    EXPECT_EQ(lock.state, LockState::Stale);
    EXPECT_EQ(lock.pid, static_cast<std::uint32_t>(gone));
    EXPECT_EQ(lock.description, "stale: the lock link '127.0.0.1:+" + std::to_string(gone) + "' was left by process " +
                                    std::to_string(gone) + ", which no longer runs, and nothing holds .parentlock");
}

// A .parentlock planted as a link or a FIFO is not opened through: the
// state is then unknown, which blocks as a held lock does.
TEST(ProfileLockTest, AParentlockThatIsNoFileCountsAsHeld) {
    const TempDir dir;
    fs::create_symlink("/dev/zero", dir / ".parentlock");
    const ProfileLock lock = profile_lock(folder_of(dir));
    EXPECT_EQ(lock.state, LockState::Held);
    EXPECT_NE(lock.description.find("cannot tell whether .parentlock is locked"), std::string::npos) << lock.description;
}

TEST(ProfileLockTest, TheProcessIdOfALinkTarget) {
    const struct {
        std::u16string target;
        std::optional<std::uint32_t> pid;
    } cases[] = {
        {u"127.0.0.1:+32512", 32512},
        {u"192.168.1.2:77", 77},
        {u"::1:+5", 5},
        {u"127.0.0.1:+", std::nullopt},
        {u"127.0.0.1:+0", std::nullopt},
        {u"127.0.0.1:+12x", std::nullopt},
        {u"127.0.0.1:+99999999999", std::nullopt},
        {u"no colon", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target.begin(), c.target.end()));
        EXPECT_EQ(lock_link_pid(c.target), c.pid);
    }
}

}  // namespace
}  // namespace nettoyer::profile
