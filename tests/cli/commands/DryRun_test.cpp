// `nettoyer clean --dry-run` as a user runs it: it tells what a clean
// would keep and remove, with the titles under -v and as JSON with
// --json, and leaves every name, byte and time under the home as they
// were, for a FILE and for a profile, also while a browser holds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "container/MozLz4.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::folder_snapshot;
using test_support::quoted;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

// A pinned tab, two that go (one whose title holds an escape), an element
// that is no tab, and members of the root and the window that go; then a
// window whose pinned tab takes the place of the one before it that goes.
const std::string kSession =
    R"({"version":["x",1],"windows":[{"tabs":[)"
    R"({"pinned":true,"entries":[{"title":"Kept","url":"https://kept.example/"}]},)"
    R"({"entries":[{"title":"Gone one","url":"https://one.example/"}]},)"
    R"({"index":2,"entries":[{"title":"old"},{"title":"Gone \u001b[31m two","url":"https://two.example/"}]},)"
    R"(7],"selected":1},)"
    R"({"tabs":[{"entries":[{"title":"Gone three"}]},{"pinned":true,"entries":[{"title":"Kept too"}]}]}],)"
    R"("cookies":[],"session":{}})";

// A FILE's siblings keep what the export keeps; a profile's file, what the
// browser reads back ("cookies", "session", "selected").
const std::string kSummary =
    "  dry run, nothing written: a clean would remove 3 tabs, 2 members of the session, 1 member of its windows\n";
const std::string kProfileSummary = "  dry run, nothing written: a clean would remove 3 tabs\n";

class DryRunTest : public ::testing::Test {
protected:
    DryRunTest() {
        fs::create_directories(profile_ / "sessionstore-backups");
        write_file(home_ / ".mozilla/firefox/profiles.ini", "[Profile0]\nName=p\nIsRelative=1\nPath=p\n");
        write_file(session_, pack_container(kSession));
        write_file(profile_ / "sessionstore-backups/recovery.jsonlz4", pack_container(kSession));
    }
    ToolRun run(const std::string& command) const {
        return test_support::run_tool(scratch_.path(),
                                      "export HOME=" + quoted(home_) + "; unset XDG_CONFIG_HOME; " + command);
    }

    TempDir scratch_;
    TempDir home_dir_;
    const fs::path home_ = home_dir_.path();
    const fs::path profile_ = home_ / ".mozilla/firefox/p";
    const fs::path session_ = profile_ / "sessionstore.jsonlz4";
};

TEST_F(DryRunTest, TellsWhatACleanWouldDoAndChangesNothing) {
    const struct {
        const char* name;
        std::string arguments;
        bool held;       // a browser holds the profile meanwhile
        bool titles;     // the removed tabs' titles are told
        const std::string& summary;
    } cases[] = {
        {"FILE", "clean -n " + quoted(session_), false, false, kSummary},
        {"FILE, -v", "clean --dry-run -v " + quoted(session_), false, true, kSummary},
        {"profile", "clean --dry-run --profile p", false, false, kProfileSummary},
        {"held profile", "clean --dry-run --profile p -v", true, true, kProfileSummary},
        {"held profile, every file", "clean -n --profile p --all-session-files", true, false, kProfileSummary},
        {"FILE in a held profile", "clean -n " + quoted(session_), true, false, kSummary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<test_support::LockHolder> browser;
        if (c.held) browser.emplace(profile_ / ".parentlock");
        const std::map<std::string, std::string> before = folder_snapshot(home_);
        const ToolRun result = run("nettoyer " + c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find(session_.string() + ": 2 windows, 6 tabs before, 3 after (2 pinned kept, 1 other "
                                                      "element)\n"),
                  std::string::npos)
            << result.out;
        EXPECT_NE(result.out.find(c.summary), std::string::npos) << result.out;
        const std::string titles = "  the tabs it would remove:\n    window 1, tab 2: Gone one\n"
                                   "    window 1, tab 3: Gone \\x1B[31m two\n    window 2, tab 1: Gone three\n";
        EXPECT_EQ(result.out.find(titles) != std::string::npos, c.titles) << result.out;
        EXPECT_EQ(result.out.find("Kept"), std::string::npos) << result.out;
        EXPECT_EQ(folder_snapshot(home_), before);
    }
}

// Read back by another JSON reader than ours.
TEST_F(DryRunTest, JsonIsOneObjectAnotherReaderReads) {
    const std::map<std::string, std::string> before = folder_snapshot(home_);
    const ToolRun result = run(
        "nettoyer clean -n --json --profile p | /usr/bin/python3 -c '"
        "import json, sys\n"
        "lines = sys.stdin.read().splitlines()\n"
        "assert len(lines) == 1, lines\n"
        "d = json.loads(lines[0])\n"
        "print(d[\"file\"].endswith(\"/p/sessionstore.jsonlz4\"), d[\"windows\"], d[\"tabs_before\"], d[\"tabs_after\"],"
        " d[\"pinned_kept\"], d[\"tabs_removed\"], d[\"root_members_removed\"], d[\"window_members_removed\"])\n"
        "for t in d[\"removed_tabs\"]: print(t[\"window\"], t[\"tab\"], repr(t[\"title\"]), t[\"url\"])'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "True 2 6 3 2 3 0 0\n"
              "1 2 'Gone one' https://one.example/\n"
              "1 3 'Gone \\x1b[31m two' https://two.example/\n"
              "2 1 'Gone three' None\n");
    EXPECT_EQ(folder_snapshot(home_), before);
}

TEST_F(DryRunTest, AlreadyCleanAndFailingSessions) {
    const struct {
        const char* name;
        std::string container;
        int status;
        const char* out;  // a part of standard output
        const char* err;  // what follows "nettoyer: FILE: " on standard error
    } cases[] = {
        {"already clean", pack_container(R"({"windows":[{"tabs":[{"pinned":true}]}]})"), 0,
         "a clean would remove nothing, the session is already clean\n", nullptr},
        {"no JSON", pack_container("{\"windows\": ["), 1, "", "the unpacked text is not JSON"},
        {"pinned no boolean", pack_container(R"({"windows":[{"tabs":[{"pinned":1}]}]})"), 1, "",
         "tab 1 of window 1: \"pinned\" is a number, not true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(session_, c.container);
        const std::map<std::string, std::string> before = folder_snapshot(home_);
        const ToolRun result = run("nettoyer clean -n " + quoted(session_));
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
        if (c.err == nullptr) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_TRUE(result.err.starts_with("nettoyer: " + session_.string() + ": ")) << result.err;
            EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        }
        EXPECT_EQ(folder_snapshot(home_), before);
    }
}

}  // namespace
}  // namespace nettoyer
