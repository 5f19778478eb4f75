// `nettoyer clean --in-place` as a user runs it: each source replaced by
// its cleaned container with the original kept beside it, or left alone
// with one line saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "container/MozLz4.h"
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

// Tab 1 is pinned and tab 2 is not, which is where the summary's "2 tabs before, 1 after (1 pinned
// kept)" comes from.
const std::string kSession =
    R"({"version":["x",1],"windows":[{"tabs":[{"id":1,"pinned":true},{"id":2}],"selected":1}],"other":1})";

// Sources live in dir_ and commands run with scratch_, so whatever running a command puts in its
// own directory stays out of names(), and a test can compare the whole listing of dir_ exactly.
class CleanInPlaceTest : public ::testing::Test {
protected:
    ToolRun run(const std::string& command) const { return run_tool(scratch_.path(), command); }
    // Packs `text` first, so the file is a container as the tool expects. A file of the same name
    // is written over.
    fs::path source(const std::string& name, const std::string& text) const {
        write_file(dir_ / name, pack_container(text));
        return dir_ / name;
    }
    // A set, because directory iteration has no fixed order.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
    // What a plain clean of `text` packs into ".compress.txt".
    std::string cleaned_container(const std::string& text) const {
        // The expected bytes come from a real run without --in-place, so the tests hold the two
        // ways of cleaning to the same result.
        const fs::path plain = source("plain", text);
        EXPECT_EQ(run("nettoyer clean " + quoted(plain)).status, 0);
        std::string container = read_file(plain.string() + ".compress.txt");
        // The source and its three products are removed again, or the later checks of names()
        // would find them.
        for (const char* suffix : {"", ".decompress.txt", ".decompress.delete.txt", ".compress.txt"}) {
            fs::remove(plain.string() + suffix);
        }
        return container;
    }

    TempDir dir_;
    TempDir scratch_;
};

TEST_F(CleanInPlaceTest, ReplacesEachSourceKeepingTheOriginal) {
    const std::string expected = cleaned_container(kSession);
    const fs::path a = source("a.mozlz4", kSession);
    const fs::path b = source("b.mozlz4", kSession);
    // Read before the run, which replaces the file. Both sources hold the same text, so this one
    // copy serves for both backups.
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
        EXPECT_NE(result.out.find("  replaced it with the cleaned session; the original is now " + file.string() +
                                  ".bak\n"),
                  std::string::npos)
            << result.out;
    }
    // The full listing also shows that no .decompress.txt, .compress.txt or other working file
    // stays beside the sources.
    EXPECT_EQ(names(), (std::set<std::string>{"a.mozlz4", "a.mozlz4.bak", "b.mozlz4", "b.mozlz4.bak"}));
}

// A source that cannot be replaced, or whose run ends early, is left as it
// was, and the others are still done.
TEST_F(CleanInPlaceTest, LeavesASourceAloneWhenItCannotBeDone) {
    // Four operands with four outcomes: a backup that is in the way, a session that cannot be
    // cleaned, one that can, and a file that does not exist. The good one stands after two
    // failures, to show that they do not stop the run.
    const fs::path backed_up = source("backed-up.mozlz4", kSession);
    write_file(backed_up.string() + ".bak", "an older backup");
    const fs::path no_windows = source("no-windows.mozlz4", R"({"version":1})");
    const fs::path good = source("good.mozlz4", kSession);
    const std::string original = read_file(backed_up);

    const ToolRun result = run("nettoyer clean --in-place " + quoted(backed_up) + " " + quoted(no_windows) + " " +
                               quoted(good) + " " + quoted(dir_ / "missing"));
    EXPECT_EQ(result.status, 1);
    // The lines follow the order of the operands, and the good source has none. One failure is
    // enough for status 1.
    EXPECT_EQ(result.err, "nettoyer: " + backed_up.string() + ": " + backed_up.string() +
                              ".bak already exists and is not a copy of " + backed_up.string() + "; move it away and run again; nothing done\n"
                              "nettoyer: " + no_windows.string() +
                              ": the session has no \"windows\" list; wrote " +
                              no_windows.string() + ".decompress.txt\n"
                              "nettoyer: " + (dir_ / "missing").string() + ": No such file or directory\n");
    // Neither the source nor the older backup may change when the two conflict.
    EXPECT_EQ(read_file(backed_up), original);
    EXPECT_EQ(read_file(backed_up.string() + ".bak"), "an older backup");
    EXPECT_EQ(read_file(no_windows), pack_container(R"({"version":1})"));
    // Only no-windows.mozlz4 got as far as being unpacked, so it alone has a .decompress.txt. The
    // backup conflict left no new file.
    EXPECT_EQ(names(), (std::set<std::string>{"backed-up.mozlz4", "backed-up.mozlz4.bak", "no-windows.mozlz4",
                                              "no-windows.mozlz4.decompress.txt", "good.mozlz4",
                                              "good.mozlz4.bak"}));
}

}  // namespace
}  // namespace nettoyer
