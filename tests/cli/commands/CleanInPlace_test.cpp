// `nettoyer clean --in-place` as a user runs it: each source replaced by
// its cleaned container with the original kept beside it, or left alone
// with one line saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "container/MozLz4.h"
#include "session/CleaningRun.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::read_file;
using test_support::run_tool;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

const std::string kSession =
    R"({"version":["x",1],"windows":[{"tabs":[{"id":1,"pinned":true},{"id":2}],"selected":1}],"other":1})";

class CleanInPlaceTest : public ::testing::Test {
protected:
    ToolRun run(const std::string& command) const { return run_tool(scratch_.path(), command); }
    fs::path source(const std::string& name, const std::string& text) const {
        write_file(dir_ / name, pack_container(text));
        return dir_ / name;
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
    // What the library's run packs of `text` under the browser's rules,
    // which an in-place clean applies.
    std::string cleaned_container(const std::string& text) const {
        const fs::path plain = source("plain", text);
        RunSettings settings;
        settings.rules = &kBrowserRules;
        settings.products = Products::InHand;
        const RunOutcome outcome = clean_moz_file(plain.u16string(), settings);
        EXPECT_EQ(outcome.step, RunStep::Complete);
        fs::remove(plain);
        return outcome.packed;
    }

    TempDir dir_;
    TempDir scratch_;
};

TEST_F(CleanInPlaceTest, ReplacesEachSourceKeepingTheOriginal) {
    const std::string expected = cleaned_container(kSession);
    const fs::path a = source("a.mozlz4", kSession);
    const fs::path b = source("b.mozlz4", kSession);
    const std::string original = read_file(a);

    const ToolRun result = run("nettoyer clean --in-place " + quoted(a) + " " + quoted(b));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const fs::path& file : {a, b}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(read_file(file), expected);
        EXPECT_EQ(read_file(file.string() + ".bak"), original);
        EXPECT_NE(result.out.find(file.string() + ": 1 window, 2 tabs before, 1 after (1 pinned kept)\n"),
                  std::string::npos)
            << result.out;
        EXPECT_NE(result.out.find("  replaced it with the cleaned session; the original is now " +
                                  file.filename().string() + ".bak\n"),
                  std::string::npos)
            << result.out;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"a.mozlz4", "a.mozlz4.bak", "b.mozlz4", "b.mozlz4.bak"}));
}

// Only a folder of that name holds the backup: a link named
// sessionstore-backups, or a file, is not the browser's, and the backup
// stays beside the source.
TEST_F(CleanInPlaceTest, OnlyTheBrowsersFolderTakesTheBackup) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directory(elsewhere);
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        fs::remove_all(dir_ / "sessionstore-backups");
        if (link) fs::create_directory_symlink(elsewhere, dir_ / "sessionstore-backups");
        if (!link) write_file(dir_ / "sessionstore-backups", "");
        const fs::path file = source("s.jsonlz4", kSession);
        fs::remove(file.string() + ".bak");
        const ToolRun result = run("nettoyer clean --in-place " + quoted(file));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(read_file(file.string() + ".bak"), pack_container(kSession));
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}

// A source that cannot be replaced, or whose run ends early, is left as it
// was, and the others are still done.
TEST_F(CleanInPlaceTest, LeavesASourceAloneWhenItCannotBeDone) {
    const fs::path backed_up = source("backed-up.mozlz4", kSession);
    fs::create_directory(backed_up.string() + ".bak");
    const fs::path no_windows = source("no-windows.mozlz4", R"({"version":1})");
    const fs::path good = source("good.mozlz4", kSession);
    const std::string original = read_file(backed_up);

    const ToolRun result = run("nettoyer clean --in-place " + quoted(backed_up) + " " + quoted(no_windows) + " " +
                               quoted(good) + " " + quoted(dir_ / "missing") + " " +
                               quoted(dir_ / "no folder" / "missing"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "nettoyer: " + backed_up.string() + ": " + backed_up.string() +
                              ".bak is a folder, which is never replaced; move it away and run again; nothing done\n"
                              "nettoyer: " + no_windows.string() +
                              ": cleaning failed: the session has no \"windows\" list\n"
                              "nettoyer: " + (dir_ / "missing").string() + ": No such file or directory\n"
                              "nettoyer: " + (dir_ / "no folder" / "missing").string() +
                              ": No such file or directory\n");
    EXPECT_EQ(read_file(backed_up), original);
    EXPECT_TRUE(fs::is_directory(backed_up.string() + ".bak"));
    EXPECT_EQ(read_file(no_windows), pack_container(R"({"version":1})"));
    EXPECT_EQ(names(), (std::set<std::string>{"backed-up.mozlz4", "backed-up.mozlz4.bak", "no-windows.mozlz4",
                                              "good.mozlz4", "good.mozlz4.bak"}));
}

// Cleaning before every start: each later clean of a session the browser
// changed keeps the state before it as FILE.bak, replacing the earlier one
// or, numbered, keeping that one as FILE.bak.N.
TEST_F(CleanInPlaceTest, EachCleanKeepsTheStateBeforeIt) {
    const std::string sessions[] = {
        kSession,
        R"({"version":["x",1],"windows":[{"tabs":[{"id":1,"pinned":true},{"id":3},{"id":4}]}],"cookies":[]})",
        R"({"version":["x",1],"windows":[{"tabs":[{"id":1,"pinned":true},{"id":5}]}],"_closedWindows":[]})",
    };
    const struct {
        const char* option;
        // After each clean: FILE.bak's session, then those of FILE.bak.1, .2...
        std::vector<std::vector<int>> backups;
    } cases[] = {
        {"", {{0}, {1}, {2}}},
        {"--backup=simple ", {{0}, {1}, {2}}},
        {"--backup=numbered ", {{0}, {1, 0}, {2, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        fs::remove_all(dir_.path());
        fs::create_directory(dir_.path());
        const fs::path file = dir_ / "sessionstore.jsonlz4";
        for (std::size_t round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            source("sessionstore.jsonlz4", sessions[round]);
            const ToolRun result = run("nettoyer clean --in-place " + std::string(c.option) + quoted(file));
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(read_file(file), cleaned_container(sessions[round]));
            std::set<std::string> expected = {"sessionstore.jsonlz4", "sessionstore.jsonlz4.bak"};
            const std::vector<int>& kept = c.backups[round];
            EXPECT_EQ(read_file(file.string() + ".bak"), pack_container(sessions[kept[0]]));
            for (std::size_t n = 1; n < kept.size(); ++n) {
                const std::string numbered = "sessionstore.jsonlz4.bak." + std::to_string(n);
                EXPECT_EQ(read_file(dir_ / numbered), pack_container(sessions[kept[n]])) << numbered;
                expected.insert(numbered);
            }
            EXPECT_EQ(names(), expected);
            const std::string earlier = "  the earlier " + file.filename().string() + ".bak, of ";
            const std::size_t at = result.out.find(earlier);
            EXPECT_EQ(at == std::string::npos, round == 0) << result.out;
            if (round > 0 && at != std::string::npos) {
                const std::string rest = result.out.substr(at + earlier.size());
                const std::string outcome = kept.size() > round ? "is kept as sessionstore.jsonlz4.bak." + std::to_string(round)
                                                                 : "was replaced (--backup=numbered keeps each)";
                EXPECT_NE(rest.find(" UTC, " + outcome + "\n"), std::string::npos) << result.out;
            }
        }
    }
}

// --keep N leaves N backups in all after each clean: FILE.bak and the
// newest numbered ones, the oldest removed and each removal said. A
// name that only looks numbered, and a link at a numbered name, are no
// backups of ours and stay.
TEST_F(CleanInPlaceTest, KeepRemovesTheOldestBackupsBeyondItsCount) {
    const struct {
        int keep;
        std::set<int> numbered;  // the N of each FILE.bak.N left after four cleans
    } cases[] = {{1, {}}, {2, {3}}, {3, {2, 3}}, {10, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        fs::remove_all(dir_.path());
        fs::create_directory(dir_.path());
        const fs::path file = dir_ / "sessionstore.jsonlz4";
        write_file(dir_ / "sessionstore.jsonlz4.bak.x", "not numbered");
        fs::create_symlink("elsewhere", dir_ / "sessionstore.jsonlz4.bak.0");
        std::vector<std::string> sessions;
        ToolRun result;
        for (int round = 0; round < 4; ++round) {
            sessions.push_back(R"({"windows":[{"tabs":[{"pinned":true},{"id":)" + std::to_string(round) + "}]}]}");
            source("sessionstore.jsonlz4", sessions.back());
            result = run("nettoyer clean --in-place --backup=numbered --keep " + std::to_string(c.keep) + " " +
                         quoted(file));
            ASSERT_EQ(result.status, 0) << result.err;
        }
        std::set<std::string> expected = {"sessionstore.jsonlz4", "sessionstore.jsonlz4.bak",
                                          "sessionstore.jsonlz4.bak.x", "sessionstore.jsonlz4.bak.0"};
        EXPECT_EQ(read_file(file.string() + ".bak"), pack_container(sessions[3]));
        for (const int n : c.numbered) {
            const std::string numbered = "sessionstore.jsonlz4.bak." + std::to_string(n);
            EXPECT_EQ(read_file(dir_ / numbered), pack_container(sessions[n - 1])) << numbered;
            expected.insert(numbered);
        }
        EXPECT_EQ(names(), expected);
        const bool removed_one = c.keep < 4;
        EXPECT_EQ(result.out.find(", the oldest beyond --keep " + std::to_string(c.keep) + "\n") != std::string::npos,
                  removed_one)
            << result.out;
    }
}

// A session with nothing to remove (cleaned before, and not run since) is
// left as it is: neither it nor its FILE.bak is written, not even touched.
TEST_F(CleanInPlaceTest, AnAlreadyCleanSessionIsLeftAlone) {
    const fs::path file = source("s.mozlz4", kSession);
    const fs::path bare =
        source("bare.mozlz4", R"({"windows":[{"tabs":[{"pinned":true}],"_closedTabs":[],"closedGroups":[]}]})");
    ASSERT_EQ(run("nettoyer clean --in-place " + quoted(file)).status, 0);
    const std::set<std::string> before = names();
    const std::string cleaned = read_file(file);
    const std::string original = read_file(file.string() + ".bak");
    const auto cleaned_time = fs::last_write_time(file);
    const auto backup_time = fs::last_write_time(file.string() + ".bak");

    for (const char* option : {"", "--backup=numbered "}) {
        SCOPED_TRACE(option);
        const ToolRun result = run("nettoyer clean --in-place " + std::string(option) + quoted(file) + " " + quoted(bare));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        for (const fs::path& clean : {file, bare}) {  // the line that names it, then what became of it
            EXPECT_NE(result.out.find(clean.string() + ": "), std::string::npos) << result.out;
        }
        const std::string kept = "\n  already clean: nothing to remove; left as it is\n";
        const std::size_t first = result.out.find(kept);
        EXPECT_NE(first, std::string::npos) << result.out;
        EXPECT_NE(result.out.find(kept, first + kept.size()), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("replaced"), std::string::npos) << result.out;
        EXPECT_EQ(names(), before);
        EXPECT_EQ(read_file(file), cleaned);
        EXPECT_EQ(read_file(file.string() + ".bak"), original);
        EXPECT_EQ(fs::last_write_time(file), cleaned_time);
        EXPECT_EQ(fs::last_write_time(file.string() + ".bak"), backup_time);
    }
}

// A planted FILE.bak.N of any length counts: the earlier FILE.bak is kept
// one above the highest number there. Where no number is left above it,
// the clean refuses in one line and changes nothing.
TEST_F(CleanInPlaceTest, NumberedBackupsOfAnyLengthCount) {
    const struct {
        const char* planted;
        const char* kept;  // none: refused
    } cases[] = {
        {"7", "8"},
        {"123456789", "123456790"},
        {"9999999999", "10000000000"},
        {"0000000000000000000000012", "13"},
        {"10000000000000000000", "10000000000000000001"},
        {"18446744073709551615", nullptr},
        {"99999999999999999999", nullptr},
    };
    const std::string earlier = pack_container(R"({"windows":[]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planted);
        for (const std::string& name : names()) fs::remove(dir_ / name);
        const fs::path file = source("s", kSession);
        const std::string original = read_file(file);
        write_file(dir_ / "s.bak", earlier);
        write_file(dir_ / (std::string("s.bak.") + c.planted), "planted");
        const std::set<std::string> before = names();
        const ToolRun result = run("nettoyer clean -q --in-place --backup=numbered " + quoted(file));
        EXPECT_EQ(read_file(dir_ / (std::string("s.bak.") + c.planted)), "planted");
        if (c.kept == nullptr) {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "nettoyer: " + file.string() + ".bak.N: the highest number there leaves none above "
                                  "it to keep " + file.string() + ".bak as; move the numbered backups away; this run "
                                  "did not replace " + file.string() + "\n");
            EXPECT_EQ(names(), before);
            EXPECT_EQ(read_file(file), original);
            EXPECT_EQ(read_file(dir_ / "s.bak"), earlier);
            continue;
        }
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(read_file(dir_ / (std::string("s.bak.") + c.kept)), earlier);
        EXPECT_EQ(read_file(dir_ / "s.bak"), original);
    }
}

// A second clean in the same folder waits for the first a while, then
// gives up naming it; nothing of it is left behind either way.
TEST_F(CleanInPlaceTest, AnotherCleanAtWorkIsWaitedForThenNamed) {
    const fs::path file = source("s.mozlz4", kSession);
    const std::string original = read_file(file);
    {
        const test_support::LockHolder other(dir_ / ".nettoyer-lock");
        const ToolRun result = run("nettoyer clean --in-place " + quoted(file));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "nettoyer: " + file.string() + ": another clean (process " + std::to_string(other.pid()) +
                                  ") is at work on it and still was after 3 seconds; nothing done\n");
        EXPECT_EQ(read_file(file), original);
        EXPECT_EQ(names(), (std::set<std::string>{"s.mozlz4", ".nettoyer-lock"}));
    }
    const ToolRun result = run("nettoyer clean --in-place " + quoted(file));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(names(), (std::set<std::string>{"s.mozlz4", "s.mozlz4.bak"}));
}

}  // namespace
}  // namespace nettoyer
