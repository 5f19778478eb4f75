// The restore on a system that cannot swap two names: whichever step
// fails, and wherever the process would stop, both states stay whole under
// a name, and a failure before the first rename leaves the folder as it
// was.
#include "cli/sessions/SessionRestore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "cli/CommandErrors.h"
#include "tests/support/FailingOperations.h"
#include "tests/support/TestFiles.h"

namespace nettoyer::cli {
namespace {

namespace fs = std::filesystem;
using nettoyer::test_support::read_file;
using nettoyer::test_support::TempDir;
using nettoyer::test_support::write_file;

using test_support::FailingOperations;
using test_support::Op;

// What the folder holds, by name.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        found[entry.path().filename().string()] = read_file(entry.path());
    }
    return found;
}

struct Case {
    const char* name;
    Op op;
    int occurrence;
    bool links;
    // What the folder then holds: the session and backup swapped, left as
    // they were, or the backup under the session's name and the session
    // only under the next numbered backup's, which no clean-up of
    // temporaries takes.
    enum class After { Swapped, AsBefore, SessionInNumberedBackup } after;
    const char* message;  // a part of the failure's message; none for success
};

class SessionRestoreTest : public ::testing::TestWithParam<Case> {};

TEST_P(SessionRestoreTest, BothStatesStayWhole) {
    const Case& c = GetParam();
    TempDir dir;
    const fs::path file = dir / "s.mozlz4";
    write_file(file, "the cleaned session");
    write_file(file.string() + ".bak", "the session before the clean");
    FailingOperations operations(c.op, c.occurrence, c.links, /*exchanges=*/false);
    SessionRestore restore(operations, file.u16string());

    std::string message;
    try {
        restore.run();
    } catch (const CommandFailure& e) {
        message = e.what();
    }
    const std::map<std::string, std::string> after = contents(dir.path());
    switch (c.after) {
        case Case::After::Swapped:
            EXPECT_EQ(after, (std::map<std::string, std::string>{{"s.mozlz4", "the session before the clean"},
                                                                 {"s.mozlz4.bak", "the cleaned session"}}));
            break;
        case Case::After::AsBefore:
            EXPECT_EQ(after, (std::map<std::string, std::string>{{"s.mozlz4", "the cleaned session"},
                                                                 {"s.mozlz4.bak", "the session before the clean"}}));
            break;
        case Case::After::SessionInNumberedBackup:
            EXPECT_EQ(after, (std::map<std::string, std::string>{{"s.mozlz4", "the session before the clean"},
                                                                 {"s.mozlz4.bak.1", "the cleaned session"}}));
            EXPECT_NE(message.find("what it held before is at " + (dir / "s.mozlz4.bak.1").string()), std::string::npos)
                << message;
            break;
    }
    if (c.message == nullptr) {
        EXPECT_EQ(message, "");
    } else {
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// A guard lost meanwhile stops the restore before any name changes.
TEST(SessionRestoreCheck, ALostGuardChangesNothing) {
    TempDir dir;
    const fs::path file = dir / "s.mozlz4";
    write_file(file, "the cleaned session");
    write_file(file.string() + ".bak", "the session before the clean");
    const std::map<std::string, std::string> before = contents(dir.path());
    const std::unique_ptr<ReplaceOperations> operations = system_replace_operations();
    SessionRestore restore(*operations, file.u16string());
    try {
        restore.run([] { return std::optional<std::string>("the lock file was removed"); });
        ADD_FAILURE() << "the restore went on";
    } catch (const CommandFailure& e) {
        EXPECT_STREQ(e.what(), "the lock file was removed; nothing restored");
    }
    EXPECT_EQ(contents(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, SessionRestoreTest,
    ::testing::Values(
        Case{"Renames", Op::None, 0, true, Case::After::Swapped, nullptr},
        Case{"RenamesAfterACopy", Op::None, 0, false, Case::After::Swapped, nullptr},
        Case{"SecondNameFails", Op::Link, 1, true, Case::After::AsBefore, "injected: cannot link; nothing restored"},
        Case{"CopyFails", Op::Create, 1, false, Case::After::AsBefore, "injected: cannot create; nothing restored"},
        Case{"SecondNameToItsNameFails", Op::Rename, 1, true, Case::After::AsBefore,
             "injected: cannot rename; nothing restored"},
        Case{"CopyToItsNameFails", Op::Rename, 1, false, Case::After::AsBefore,
             "injected: cannot rename; nothing restored"},
        Case{"BackupOverSessionFails", Op::Rename, 2, true, Case::After::AsBefore,
             "injected: cannot rename; nothing restored"},
        Case{"SessionOverBackupFails", Op::Rename, 3, true, Case::After::SessionInNumberedBackup,
             "injected: cannot rename; "},
        Case{"FolderFlushFails", Op::FlushFolder, 1, true, Case::After::Swapped,
             "holds the restored session and "}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nettoyer::cli
