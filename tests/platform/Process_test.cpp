// One answer to "does this process run?" for every caller: the numbers no
// process has, a process that has ended, and ones that run, a process this
// one may not signal among them when the tests do not run as root.
#include "platform/Process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/LockHolder.h"

namespace nettoyer {
namespace {

TEST(Process, SaysWhetherAProcessRuns) {
    const struct {
        const char* what;
        std::int64_t process;
        bool running;
    } cases[] = {
        {"this process", ::getpid(), true},
        {"the parent", ::getppid(), true},
        {"the first process, another user's unless we are root", 1, true},
        {"a process that has ended", test_support::ended_process_id(), false},
        {"0, a process group rather than a process", 0, false},
        {"-1, every process rather than one", -1, false},
        {"beyond any process number", 0x80000000LL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(process_is_running(c.process), c.running);
    }
}

TEST(Process, ThisProcessIsTheOneTheSystemNumbers) { EXPECT_EQ(current_process_id(), ::getpid()); }

}  // namespace
}  // namespace nettoyer
