// `nettoyer restore` as a user runs it: a clean taken back, and taken back
// again; the numbered backup --from names; refused, with one line naming
// the file and the cause and nothing changed, while a browser holds the
// profile and for every name that is no regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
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
using test_support::FolderTimes;
using test_support::quoted;
using test_support::read_file;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

// One window with two tabs, one of them pinned; the --list test counts on exactly that when it
// expects "1 window, 2 tabs, 1 pinned".
const std::string kSession = R"({"windows":[{"tabs":[{"pinned":true,"n":1},{"n":2}]}],"cookies":[]})";

// A home with one profile, "p", whose session file the tests restore.
struct Home {
    // Runs once the members below are set. profiles.ini gives Path=p with IsRelative=1, so the
    // profile is found beside that file, which is where profile_ points.
    Home() {
        fs::create_directories(profile_);
        write_file(home_ / ".mozilla/firefox/profiles.ini", "[Profile0]\nName=p\nIsRelative=1\nPath=p\n");
    }
    // HOME is set for this one shell and XDG_CONFIG_HOME dropped, so the profiles of whoever runs
    // the tests are not looked at. The arguments go into the shell line as they are: a caller must
    // pass each path through quoted().
    ToolRun run(const std::string& arguments) const {
        return test_support::run_tool(scratch_.path(), "export HOME=" + quoted(home_) +
                                                           "; unset XDG_CONFIG_HOME; nettoyer " + arguments);
    }
    // The suffix brings its own dot: bak(".3") ends in sessionstore.jsonlz4.bak.3, bak() in
    // sessionstore.jsonlz4.bak.
    std::string bak(const std::string& suffix = "") const { return session_.string() + ".bak" + suffix; }

    // The order of these members matters: each path is built from the one above it, and members
    // are initialised in the order they are declared.
    TempDir scratch_;
    TempDir home_dir_;
    const fs::path home_ = home_dir_.path();
    const fs::path profile_ = home_ / ".mozilla/firefox/p";
    const fs::path session_ = profile_ / "sessionstore.jsonlz4";
};

// GoogleTest builds a new fixture for each test, so each starts from an empty profile. Home stays
// a class of its own because the table of bad inputs needs one per case, without a fixture.
class RestoreTest : public ::testing::Test, public Home {};

// After a clean in place, each restore swaps the session and its backup,
// so the second takes the first back; nothing else stays in the folder.
TEST_F(RestoreTest, TakesACleanBackAndTheRestoreBackAgain) {
    // Both ways to name the session go through the same steps. Removing the backup lets the second
    // pass start as the first did, since the first ends with one in place.
    for (const std::string& how : {std::string("--profile p"), quoted(session_)}) {
        SCOPED_TRACE(how);
        const std::string original = pack_container(kSession);
        write_file(session_, original);
        fs::remove(bak());
        ASSERT_EQ(run("clean --in-place " + quoted(session_)).status, 0);
        const std::string cleaned = read_file(session_);
        // Were the two equal, the checks below would pass even if the restore moved nothing.
        ASSERT_NE(cleaned, original);

        const ToolRun first = run("restore " + how);
        EXPECT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(first.err, "");
        // A run by profile indents its line; a run by file begins it with the path.
        const std::string lead = how == "--profile p" ? "  " : session_.string() + ": ";
        EXPECT_NE(first.out.find(lead + "restored from sessionstore.jsonlz4.bak (restore again to undo)\n"),
                  std::string::npos)
            << first.out;
        EXPECT_EQ(read_file(session_), original);
        EXPECT_EQ(read_file(bak()), cleaned);

        const ToolRun second = run("restore -v " + how);  // -v names the two files
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_NE(second.out.find("\n  " + session_.string() + " holds what the backup held\n  " + bak() +
                                  " holds what " + session_.string() + " held\n"),
                  std::string::npos)
            << second.out;
        // Two swaps give the state right after the clean: the cleaned session in place, the
        // original as the backup.
        EXPECT_EQ(read_file(session_), cleaned);
        EXPECT_EQ(read_file(bak()), original);
        // The two names are the session and its backup, so a temporary file left behind by a clean
        // or a restore would make this fail.
        std::map<std::string, std::string> names = folder_snapshot(profile_);
        EXPECT_EQ(names.size(), 2u) << names.begin()->first;
    }
}

// A profile the browser has run in holds sessionstore-backups/, which its
// own wipe removes whole: a clean keeps its backup there, where the wipe
// takes it too, and a restore takes it back from there; a restore still
// finds the FILE.bak (and --from the FILE.bak.N) that earlier versions
// left beside the file, when there is none in the folder.
TEST_F(RestoreTest, BackupsGoWhereTheBrowsersWipeTakesThem) {
    const fs::path backups = profile_ / "sessionstore-backups";
    // The folder has to be there before the clean runs: its presence is what sends the backup
    // there instead of to bak().
    fs::create_directory(backups);
    const fs::path kept = backups / "sessionstore.jsonlz4.bak";
    const std::string original = pack_container(kSession);
    write_file(session_, original);
    const ToolRun clean = run("clean --in-place --profile p");
    ASSERT_EQ(clean.status, 0) << clean.err;
    EXPECT_NE(clean.out.find("the original is now " + kept.string() + "\n"), std::string::npos) << clean.out;
    EXPECT_EQ(read_file(kept), original);
    EXPECT_FALSE(fs::exists(bak()));
    const std::string cleaned = read_file(session_);
    ASSERT_EQ(run("restore --profile p").status, 0);
    EXPECT_EQ(read_file(session_), original);
    EXPECT_EQ(read_file(kept), cleaned);

    // The option ends in a space because "--profile p" is joined straight onto it: "restore --from
    // 3 --profile p".
    const struct {
        const char* from;
        std::string beside;
    } earlier[] = {{"", bak()}, {"--from 3 ", bak(".3")}};
    for (const auto& c : earlier) {
        SCOPED_TRACE(c.beside);
        // The folder's backup has to go first, or the plain restore would take that one. In the
        // second round it is already gone, and fs::remove then just returns false.
        fs::remove(kept);
        // These bytes are no mozLz4 container: a restore moves the file without having to read a
        // session in it.
        write_file(c.beside, "left by an earlier version");
        const ToolRun result = run("restore " + std::string(c.from) + "--profile p");
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(read_file(session_), "left by an earlier version");
        // The swap happens where the backup was found, so the session's former bytes land beside
        // it and not in the folder.
        EXPECT_EQ(read_file(c.beside), original);
        // Puts the original back for the next round, which expects to find it in the backup after
        // its own swap.
        write_file(session_, original);
        fs::remove(c.beside);
    }
}

// --from takes every number a numbered clean can keep a backup as, the
// highest of 64 bits included; past that, or below 1, the command line is
// refused and nothing moves.
TEST_F(RestoreTest, FromTakesTheNumberedBackup) {
    // The numbers are text because the third does not fit in 64 bits: 18446744073709551615 is 2^64
    // - 1, and one more would wrap round to 0.
    const struct {
        const char* number;
        bool taken;
    } cases[] = {
        {"2", true},
        {"18446744073709551615", true},
        {"18446744073709551616", false},
        {"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string now = pack_container(kSession);
        write_file(session_, now);
        write_file(bak(), "latest backup");
        // Written for the refused numbers too, so that the refusal must come from the number and
        // not from a file that is missing.
        write_file(bak(std::string(".") + c.number), "numbered backup");
        const ToolRun result = run(std::string("restore --from ") + c.number + " --profile p");
        if (!c.taken) {
            // Status 2 stands for a command line that is refused; a restore refused because of the
            // files or the lock ends with 1.
            EXPECT_EQ(result.status, 2);
            // Compares the first line alone, so more text may follow it on stderr.
            EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                      std::string("nettoyer: restore: --from takes the N of a FILE.bak.N, a number from 1 on, not '") +
                          c.number + "'");
            EXPECT_EQ(read_file(session_), now);
            fs::remove(bak(std::string(".") + c.number));
            continue;
        }
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(read_file(session_), "numbered backup");
        EXPECT_EQ(read_file(bak(std::string(".") + c.number)), now);
        // With --from, only the session and the numbered backup change places; the plain .bak
        // keeps its bytes.
        EXPECT_EQ(read_file(bak()), "latest backup");
        fs::remove(bak(std::string(".") + c.number));
    }
}

// --list shows every backup, newest first, read as the browser reads
// it, and changes nothing, a browser holding the profile or not; names
// that only look numbered, and links, are no backups.
TEST_F(RestoreTest, ListShowsEachBackupNewestFirst) {
    write_file(session_, pack_container(kSession));
    write_file(bak(), pack_container(kSession));
    // Two windows with one tab and two tabs, one pinned: listed as "2 windows, 3 tabs, 1 pinned".
    write_file(bak(".2"), pack_container(R"({"windows":[{"tabs":[{"pinned":true}]},{"tabs":[{},{}]}]})"));
    // Seven bytes, as both forms of the list must report, although no session can be read from
    // them.
    write_file(bak(".10"), "damaged");
    write_file(bak(".x"), "no backup");
    // Followed as a file, this link would be listed as number 11, above 10.
    fs::create_symlink(bak(".2"), bak(".11"));
    const test_support::LockHolder browser(profile_ / ".parentlock");
    const std::map<std::string, std::string> before = folder_snapshot(home_);

    const ToolRun listed = run("restore --list --profile p");
    EXPECT_EQ(listed.status, 0) << listed.err;
    // regex_match has to cover the whole output, so an extra line for .x or .11 fails it. Number
    // 10 stands above 2, which sorting the numbers as text, highest first, would turn round.
    const std::regex lines("Backups of " + session_.string() + ", newest first .*\n"
                           "  -  " + bak() + "  [-0-9]+ [0-9:]+ UTC  [0-9,.]+ bytes  1 window, 2 tabs, 1 pinned\n"
                           "  10  " + bak(".10") + "  .* UTC  7 bytes  cannot be read: not a mozLz4 container\n"
                           "  2  " + bak(".2") + "  .* UTC  [0-9,.]+ bytes  2 windows, 3 tabs, 1 pinned\n");
    EXPECT_TRUE(std::regex_match(listed.out, lines)) << listed.out;

    const ToolRun json = run("restore --list --json " + quoted(session_));
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(R"("number":10,"path":")" + bak(".10") + R"(","size":7,)"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("problem":"cannot be read: not a mozLz4 container","windows":null,"tabs":null,"pinned":null})"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(R"("number":2,"path":")" + bak(".2") + R"(",)"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("problem":null,"windows":2,"tabs":3,"pinned":1})"), std::string::npos) << json.out;
    EXPECT_EQ(folder_snapshot(home_), before);

    // The .x file and the .11 link stay, the link now pointing at nothing, and still the answer is
    // that there are no backups.
    for (const std::string& name : {bak(), bak(".2"), bak(".10")}) fs::remove(name);
    const ToolRun none = run("restore --list " + quoted(session_));
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "No backups of " + session_.string() + " (an in-place clean keeps one)\n");

    // Where a clean puts them now (the profile's sessionstore-backups/)
    // first, then the one an earlier version left beside the file.
    const fs::path kept = profile_ / "sessionstore-backups" / "sessionstore.jsonlz4.bak";
    fs::create_directories(kept.parent_path());
    write_file(kept, pack_container(kSession));
    write_file(bak(), pack_container(kSession));
    const ToolRun both = run("restore --list " + quoted(session_));
    EXPECT_EQ(both.status, 0) << both.err;
    // Both lines carry "-" for a backup without a number, so only the paths tell them apart. The
    // position of each is checked against npos first: npos is the largest size_t, and a missing
    // second line would otherwise pass as the later one.
    const std::size_t now_at = both.out.find("  -  " + kept.string() + "  ");
    const std::size_t earlier_at = both.out.find("  -  " + bak() + "  ");
    EXPECT_NE(now_at, std::string::npos) << both.out;
    EXPECT_NE(earlier_at, std::string::npos) << both.out;
    EXPECT_LT(now_at, earlier_at) << both.out;
}

TEST_F(RestoreTest, RefusedWhileABrowserHoldsTheProfile) {
    write_file(session_, pack_container(kSession));
    write_file(bak(), "before");
    const test_support::LockHolder browser(profile_ / ".parentlock");
    // Taken once the lock is held, so that whatever holding it adds to the home counts as there
    // before.
    const std::map<std::string, std::string> before = folder_snapshot(home_, FolderTimes::Ignored);
    const std::string held = "is in use by a browser: held by process " + std::to_string(browser.pid()) +
                             " (.parentlock is locked); quit it first; nothing done\n";
    // Each way to name the session with the whole of stderr it must give. Naming the file directly
    // does not get past the lock: the folder it lies in is checked as well.
    for (const auto& [arguments, err] : std::map<std::string, std::string>{
             {"--profile p", "nettoyer: profile 'p' (" + profile_.string() + ") " + held},
             {quoted(session_), "nettoyer: " + session_.string() + ": the profile folder " + profile_.string() + " " + held},
         }) {
        SCOPED_TRACE(arguments);
        const ToolRun result = run("restore " + arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(folder_snapshot(home_, FolderTimes::Ignored), before);
    }
}

// One row of the table below. The paths are placeholders because each case gets a temporary home
// of its own, whose name is known only at run time.
struct BadInput {
    const char* name;
    // A plain function pointer, which takes both session_and_backup and the lambdas, as these
    // capture nothing.
    void (*set_up)(const Home&);
    const char* arguments;  // after "restore ", FILE standing for the session's path
    int status;
    // What follows "nettoyer: FILE: " on the one line, FILE and BAK standing
    // for the session's path and its backup's.
    const char* cause;
};

void session_and_backup(const Home& t) {
    write_file(t.session_, "session");
    write_file(t.bak(), "backup");
}

// Goes on searching after the text just put in, so a replacement that contains the word is not
// replaced again, which would never end.
void replace_all(std::string& text, const std::string& word, const std::string& with) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + with.size())) {
        text.replace(at, word.size(), with);
    }
}

TEST(RestoreBadInputs, OneLineNamingTheFileAndNothingChanged) {
    const BadInput cases[] = {
        {"no backup", [](const Home& t) { write_file(t.session_, "session"); }, "FILE", 1,
         "no BAK, nothing to restore; nothing done"},
        {"no such numbered backup", session_and_backup, "--from 3 FILE", 1,
         "no BAK.3, nothing to restore; nothing done"},
        {"no backup of the profile's file",
         [](const Home& t) { write_file(t.session_, pack_container(kSession)); }, "--profile p", 1,
         "no BAK, nothing to restore; nothing done"},
        {"no session", [](const Home& t) { write_file(t.bak(), "backup"); }, "FILE", 1,
         "no such file; nothing done"},
        {"session is a link",
         [](const Home& t) {
             // The link leads to a regular file with content, so the refusal must come from the
             // link itself.
             write_file(t.profile_ / "elsewhere", "session");
             fs::create_symlink("elsewhere", t.session_);
             write_file(t.bak(), "backup");
         },
         "FILE", 1, "FILE is a symbolic link, which is never moved; nothing done"},
        {"backup is a link",
         [](const Home& t) {
             write_file(t.session_, "session");
             fs::create_symlink("sessionstore.jsonlz4", t.bak());
         },
         "FILE", 1, "BAK is a symbolic link, which is never moved; nothing done"},
        {"backup is a dangling link",
         [](const Home& t) {
             // A check that follows links would find nothing here and report a missing backup; the
             // message must name the link instead.
             write_file(t.session_, "session");
             fs::create_symlink("gone", t.bak());
         },
         "FILE", 1, "BAK is a symbolic link, which is never moved; nothing done"},
        {"backup is a folder",
         [](const Home& t) {
             write_file(t.session_, "session");
             fs::create_directory(t.bak());
         },
         "FILE", 1, "BAK is a folder, which is never moved; nothing done"},
        {"backup is a FIFO",
         [](const Home& t) {
             write_file(t.session_, "session");
             // Opening a FIFO to read waits for a writer, so a tool that opened it before looking
             // at its type would hang here. ASSERT_EQ leaves only this lambda, which has to return
             // void for it.
             ASSERT_EQ(::mkfifo(t.bak().c_str(), 0600), 0);
         },
         "FILE", 1, "BAK is no regular file, which is never moved; nothing done"},
        {"numbered backup is a FIFO",
         [](const Home& t) {
             // The plain backup is a good one, so the refusal must be about the numbered file that
             // --from names.
             session_and_backup(t);
             ASSERT_EQ(::mkfifo(t.bak(".1").c_str(), 0600), 0);
         },
         "--from 1 FILE", 1, "BAK.1 is no regular file, which is never moved; nothing done"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        Home t;
        c.set_up(t);
        const std::map<std::string, std::string> before = folder_snapshot(t.home_, FolderTimes::Ignored);
        std::string arguments = c.arguments;
        // Quoted here for the shell, but plain in the expected line, where the tool prints the
        // path as it is.
        replace_all(arguments, "FILE", quoted(t.session_));
        std::string line = std::string("nettoyer: FILE: ") + c.cause + "\n";
        // The number stays behind the placeholder: "no BAK.3" becomes the session's path followed
        // by ".bak.3".
        replace_all(line, "BAK", t.bak());
        replace_all(line, "FILE", t.session_.string());
        const ToolRun result = t.run("restore " + arguments);
        EXPECT_EQ(result.status, c.status);
        // Compares all of stderr, so a second line fails the case too.
        EXPECT_EQ(result.err, line);
        EXPECT_EQ(folder_snapshot(t.home_, FolderTimes::Ignored), before);
    }
}

}  // namespace
}  // namespace nettoyer
