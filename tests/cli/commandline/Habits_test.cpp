// The habits people bring from gzip, zstd and jq, each as the tool answers
// it: the exit status, the one line on standard error and what is on disk
// afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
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

// One window with two tabs, one pinned and one empty, so a clean has something to keep and
// something to drop. The text is 43 bytes, which fits under the --max-size of 1K and exceeds the
// one of 10, and it is already in compact form, so json --compact gives it back with just a
// newline added.
const std::string kSession = R"({"windows":[{"tabs":[{"pinned":true},{}]}]})";
// The empty tab is gone and the pinned one stays. The comparisons are made on bytes, so the CRLF
// line ends, the two-space steps and the lack of a final newline are all part of what is expected.
const std::string kCleaned =
    "{\r\n  \"windows\":[\r\n    {\r\n      \"tabs\":[\r\n        {\r\n          \"pinned\":true\r\n        }\r\n"
    "      ]\r\n    }\r\n  ]\r\n}";
// The same in place, in the form the browser reads back.
const std::string kCleanedInPlace =
    "{\r\n  \"windows\":[\r\n    {\r\n      \"tabs\":[\r\n        {\r\n          \"pinned\":true\r\n        }\r\n"
    "      ],\r\n      \"_closedTabs\":[],\r\n      \"closedGroups\":[]\r\n    }\r\n  ]\r\n}";

// gtest builds a new fixture for each TEST_F, so every test starts in its own folder. The cases
// inside one test share that folder and have to cope with what earlier cases left there.
class HabitsTest : public ::testing::Test {
protected:
    // The three inputs are one session packed, the same session as plain text, and a small file of
    // other bytes that serves as an existing output target. Cases count on these names and bytes,
    // so none of them may change without going through the tables below.
    HabitsTest() {
        write_file(dir_ / "s.jsonlz4", pack_container(kSession));
        write_file(dir_ / "text", kSession);
        write_file(dir_ / "old", "old");
    }

    // Runs the shell command line `command` in the test's folder.
    ToolRun run(const std::string& command) const {
        // The command is spliced in unquoted so that pipes, redirections, exports and several
        // commands in a row work as typed. The status that comes back is therefore that of the
        // whole shell line, and in a pipeline that of its last command.
        return run_tool(scratch_.path(), "cd " + quoted(dir_.path()) + " && " + command);
    }

    // The files of the test's folder and their bytes (a link's target; a
    // folder, which a case's home is, is only named).
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> found;
        // The iterator does not descend, so the contents of a folder such as prof or home are
        // never compared through this map. The link test has to come first: is_directory follows
        // links, and a dangling link has no bytes to read. With link pointing to the missing gone,
        // the entry becomes "-> gone".
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
            found[entry.path().filename().string()] = entry.is_symlink()     ? "-> " + fs::read_symlink(entry.path()).string()
                                                      : entry.is_directory() ? "(folder)"
                                                                             : read_file(entry.path());
        }
        return found;
    }

    TempDir dir_;
    // Handed to the runner as its folder, apart from dir_, which is the one that files() lists.
    TempDir scratch_;
};

// What each habit leaves on disk beside the three files every case starts
// with; a file given as nothing must not be there.
using Changes = std::map<std::string, std::optional<std::string>>;

// All cases run in order in one folder. Each is checked against the snapshot taken before the
// first, overlaid with its own changes, and the names it lists are removed again before the next.
// A case must not list s.jsonlz4 or text among its changes: the cleanup would delete them and just
// "old" is written anew, so later cases would lose their input.
TEST_F(HabitsTest, EachHabitIsAnsweredOnce) {
    // These tails begin with a newline because they end the error line and add the hint as a
    // second one. In this table the hint goes with exit status 2, a command line that was not
    // understood, and not with status 1, a run that failed.
    const std::string usage_unpack = "\nTry 'nettoyer unpack --help'.\n";
    const std::string usage_json = "\nTry 'nettoyer json --help'.\n";
    const std::string usage_clean = "\nTry 'nettoyer clean --help'.\n";
    // The rows are data for the loop below. A row that needs files beyond the standard three makes
    // them in its own command, as the t2 rows do with printf, and lists them in changes so that
    // they are compared and cleared away.
    const struct {
        const char* what;
        std::string command;
        // For a pipeline this is the last command's status. In the row that ends in grep -c the 0
        // is grep's own, and the count "1" in out shows that the tool did speak.
        int status;
        std::string err;
        // A name with bytes must exist with just those bytes, and a name with nullopt must not
        // exist at all. Files that a command leaves and that are not listed here are ignored.
        Changes changes;
        // Left out, standard output is not looked at. An empty string is a real expectation, that
        // nothing was printed.
        std::optional<std::string> out = std::nullopt;  // when it matters
    } cases[] = {
        {"--output=FILE", "nettoyer unpack s.jsonlz4 --output=out", 0, "", {{"out", kSession}}},
        {"--output FILE", "nettoyer unpack s.jsonlz4 --output out", 0, "", {{"out", kSession}}},
        {"-o FILE", "nettoyer pack text -o out", 0, "", {{"out", pack_container(kSession)}}},
        {"-oFILE", "nettoyer pack text -oout", 0, "", {{"out", pack_container(kSession)}}},
        {"-o=FILE is no file named =FILE", "nettoyer unpack s.jsonlz4 -o=out", 2,
         "nettoyer: unpack: option '-o' takes OUT as the next word (or use --output=OUT), not '=out'" + usage_unpack,
         {{"=out", std::nullopt}, {"out", std::nullopt}}},
        {"-o onto the input", "nettoyer unpack s.jsonlz4 -o s.jsonlz4", 1,
         "nettoyer: s.jsonlz4: exists; not replaced without --force\n", {}},
        {"-o onto another file", "nettoyer pack text -o old", 1, "nettoyer: old: exists; not replaced without --force\n",
         {}},
        {"-o onto a dangling link", "ln -s gone link && nettoyer pack text -o link", 1,
         "nettoyer: link: exists; not replaced without --force\n", {{"link", "-> gone"}, {"gone", std::nullopt}}},
        {"-f replaces", "nettoyer unpack -f s.jsonlz4 -o old", 0, "", {{"old", kSession}}},
        {"--force replaces", "nettoyer pack --force text --output=old", 0, "", {{"old", pack_container(kSession)}}},
        {"-q says nothing but errors", "nettoyer clean -q s.jsonlz4", 0, "",
         {{"s.jsonlz4.compress.txt", pack_container(kCleaned)}}, ""},
        {"--quiet keeps the error", "nettoyer clean --quiet missing", 1,
         "nettoyer: missing: No such file or directory\n", {}, ""},
        {"-q then -v: the last one wins", "nettoyer clean -q -v s.jsonlz4 | grep -c 'wrote beside it'", 0, "",
         {{"s.jsonlz4.compress.txt", pack_container(kCleaned)}}, "1\n"},
        {"-v then -q: the last one wins", "nettoyer clean --verbose -q s.jsonlz4", 0, "",
         {{"s.jsonlz4.compress.txt", pack_container(kCleaned)}}, ""},
        {"-q given twice", "nettoyer clean -q -q s.jsonlz4", 0, "", {{"s.jsonlz4.compress.txt", pack_container(kCleaned)}},
         ""},
        {"-q before the command", "nettoyer -q clean s.jsonlz4", 0, "",
         {{"s.jsonlz4.compress.txt", pack_container(kCleaned)}}, ""},
        {"--verbose before the command and --quiet after", "nettoyer --verbose clean --quiet s.jsonlz4", 0, "",
         {{"s.jsonlz4.compress.txt", pack_container(kCleaned)}}, ""},
        {"start -q with nothing to clean says nothing",
         "export HOME=\"$PWD/home-q\"; mkdir -p home-q/.mozilla/firefox/p && printf "
         "'[Profile0]\\nName=p\\nIsRelative=1\\nPath=p\\nDefault=1\\n' >home-q/.mozilla/firefox/profiles.ini && "
         "nettoyer start -q --program /bin/true",
         0, "", {}, ""},
        {"restore says what it did in one short line",
         "cp s.jsonlz4 r.jsonlz4 && nettoyer -q clean --in-place r.jsonlz4 && nettoyer restore r.jsonlz4", 0, "",
         {{"r.jsonlz4", pack_container(kSession)}},
         "r.jsonlz4: restored from r.jsonlz4.bak (restore again to undo)\n"},
        {"a command's help lists its options one a line, within 80 columns",
         "for c in profiles clean info unpack pack json restore start desktop-entry; do nettoyer $c --help; done | "
         "awk 'length > 79 { long++ } /^  -f, --force / { force++ } END { print long + 0, force }'",
         0, "", {}, "0 3\n"},
        {"an unknown option is called an option", "nettoyer -x", 2,
         "nettoyer: unknown option '-x'\nTry 'nettoyer --help'.\n", {}, ""},
        {"--version takes no operand", "nettoyer --version extra", 2,
         "nettoyer: --version takes no operand, not 'extra'\nTry 'nettoyer --help'.\n", {}, ""},
        {"a command that takes no operand refuses one", "nettoyer profiles extra", 2,
         "nettoyer: profiles: takes no operand, not 'extra'\nTry 'nettoyer profiles --help'.\n", {}, ""},
        {"-q before a command that is none", "nettoyer -q frobnicate", 2,
         "nettoyer: unknown command 'frobnicate'\nTry 'nettoyer --help'.\n", {}},
        {"-q alone", "nettoyer -q", 2, "nettoyer: no command given\nTry 'nettoyer --help'.\n", {}},
        {"a bad command line is short", "nettoyer clean --inplace s.jsonlz4", 2,
         "nettoyer: clean: unknown option '--inplace'" + usage_clean, {}},
        {"json reads standard input given no FILE", "printf '{\"a\":1}' | nettoyer json --compact", 0, "", {},
         "{\"a\":1}\n"},
        {"unpack reads standard input given no FILE", "nettoyer unpack <s.jsonlz4", 0, "", {}, kSession},
        {"pack reads standard input given no FILE", "nettoyer pack -o out <text", 0, "", {{"out", pack_container(kSession)}},
         ""},
        {"json says what the lenient reading passed over", "printf '{\"a\":1,}' | nettoyer json --compact", 0,
         "nettoyer: warning: standard input: not strict JSON in document 1, read as the library reads it: a trailing "
         "comma at line 1, column 7 (byte 6); --strict refuses it\n",
         {}, "{\"a\":1}\n"},
        {"json reads back the tool's one object a line",
         "nettoyer info --json s.jsonlz4 s.jsonlz4 | nettoyer json --compact | jq -c .totals", 0, "", {},
         "{\"windows\":1,\"tabs\":2,\"pinned\":1}\n{\"windows\":1,\"tabs\":2,\"pinned\":1}\n"},
        {"json says the line and column of a parse error", "printf '[1,\\n  2,,3]' | nettoyer json", 1,
         "nettoyer: standard input: document 1 does not parse as JSON text: unexpected character at line 2, "
         "column 5 (byte 8)\n",
         {}, ""},
        {"json -q keeps it quiet", "printf '{\"a\":1,}' | nettoyer -q json --compact", 0, "", {}, "{\"a\":1}\n"},
        {"a full standard output, in lower case", "nettoyer json --compact text >/dev/full", 1,
         "nettoyer: cannot write standard output: No space left on device\n", {}},
        {"json --strict refuses what follows a document unless it is one", "printf '{} x' >t2 && nettoyer json --strict t2",
         1, "nettoyer: t2: not strict JSON in document 2: unexpected character at line 1, column 4 (byte 3)\n",
         {{"t2", "{} x"}}, "{}\n"},
        {"json --strict refuses a trailing comma", "printf '[1,]' >t2 && nettoyer json --strict t2", 1,
         "nettoyer: t2: not strict JSON in document 1: a trailing comma at line 1, column 3 (byte 2)\n", {{"t2", "[1,]"}},
         ""},
        {"json without --strict reads them", "printf '[1,] 2' >t2 && nettoyer json --compact t2", 0,
         "nettoyer: warning: t2: not strict JSON in document 1, read as the library reads it: a trailing comma at "
         "line 1, column 3 (byte 2); --strict refuses it\n",
         {{"t2", "[1,] 2"}}, "[1]\n2\n"},
        {"a number in a sentence is plain digits", "printf '[%1000s]' '' | nettoyer json --max-size 1000", 1,
         "nettoyer: standard input: more than 1000 bytes, the --max-size given\n", {}, ""},
        {"and plain under a locale that groups them otherwise",
         "printf '[%1000s]' '' | LC_ALL=de_DE.UTF-8 nettoyer json --max-size 1000", 1,
         "nettoyer: standard input: more than 1000 bytes, the --max-size given\n", {}, ""},
        {"the session generator needs no module outside the standard library",
         "g() { /usr/bin/python3 -I -S " + quoted(NETTOYER_SESSION_GENERATOR) + " --size 20KiB --seed 3 \"$@\"; }; "
         "[ \"$(g | md5sum)\" = \"$(g --format mozlz4 | nettoyer unpack | md5sum)\" ] && echo same",
         0, "generate_session.py: no lz4 module (python3-lz4), so the LZ4 block is stored uncompressed\n", {},
         "same\n"},
        {"--max-size with K", "nettoyer json --compact --max-size 1K text", 0, "", {}, kSession + "\n"},
        {"--max-size below the text", "nettoyer json --max-size 10 text", 1,
         "nettoyer: text: more than 10 bytes, the --max-size given\n", {}, ""},
        {"--max-size with an unknown suffix", "nettoyer json --max-size 1X text", 2,
         "nettoyer: json: --max-size takes a number of bytes from 1 on, with K, M or G for 1024s, not '1X'" +
             usage_json,
         {}, ""},
        {"unpack of several files", "nettoyer unpack s.jsonlz4 - <s.jsonlz4", 0, "", {}, kSession + kSession},
        {"each file tried, each failure one line of one style", "nettoyer unpack missing s.jsonlz4 missing", 1,
         "nettoyer: missing: No such file or directory\nnettoyer: missing: No such file or directory\n", {}, kSession},
        {"a file that cannot be made, in the same style", "nettoyer pack text -o no/out", 1,
         "nettoyer: no/out: cannot create: No such file or directory\n", {}, ""},
        {"unpack -o of several files", "nettoyer unpack s.jsonlz4 s.jsonlz4 -o out", 2,
         "nettoyer: unpack: -o takes the output of one FILE, not of 2" + usage_unpack, {{"out", std::nullopt}}, ""},
        {"a failed clean leaves nothing it made, and names the step", "nettoyer clean text", 1,
         "nettoyer: text: unpacking failed: not a mozLz4 file: wrong magic\n",
         {{"text.decompress.txt", std::nullopt}, {"text.decompress.delete.txt", std::nullopt},
          {"text.compress.txt", std::nullopt}},
         ""},
        {"--in-place --force names the step that still failed", "nettoyer clean --in-place --force text", 1,
         "nettoyer: text: unpacking failed: not a mozLz4 file: wrong magic\n",
         {{"text.bak", std::nullopt}, {"text.decompress.txt", std::nullopt}, {"text.compress.txt", std::nullopt}},
         ""},
        {"-f for --force", "nettoyer clean -f s.jsonlz4", 2, "nettoyer: clean: --force needs --in-place" + usage_clean, {}},
        {"an enumerated value in any case", "cp s.jsonlz4 t.jsonlz4 && nettoyer -q clean --in-place --backup=Numbered t.jsonlz4",
         0, "", {{"t.jsonlz4", pack_container(kCleanedInPlace)}, {"t.jsonlz4.bak", pack_container(kSession)}}, ""},
        {"an enumerated value that is none", "nettoyer clean --in-place --backup=twice s.jsonlz4", 2,
         "nettoyer: clean: --backup takes simple or numbered, not 'twice'" + usage_clean, {}},
        {"--keep counts backups from 1 on", "nettoyer clean --in-place --backup=numbered --keep 0 s.jsonlz4", 2,
         "nettoyer: clean: --keep takes how many backups to keep, a number from 1 on, not '0'" + usage_clean, {}},
        {"--keep counts numbered backups", "nettoyer clean --in-place --backup=simple --keep 2 s.jsonlz4", 2,
         "nettoyer: clean: --keep counts numbered backups; give --backup=numbered" + usage_clean, {}},
        {"--list restores nothing, so takes no --from", "nettoyer restore --list --from 2 s.jsonlz4", 2,
         "nettoyer: restore: give --from or --list, not both\nTry 'nettoyer restore --help'.\n", {}},
    };
    // Taken once, before any command has run, so a change to one of the three starting files by
    // any case shows up as a difference.
    const std::map<std::string, std::string> before = files();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun result = run(c.command);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err, c.err);
        // Starting from the snapshot means that refusals are checked too: with "-o old" refused
        // and no changes listed, old must still hold "old".
        std::map<std::string, std::string> expected = before;
        for (const auto& [name, bytes] : c.changes) {
            // Absent names cannot be expressed in this map, so they are skipped here and get their
            // own check below.
            if (bytes) expected[name] = *bytes;
        }
        std::map<std::string, std::string> found = files();
        for (const auto& [name, bytes] : c.changes) {
            if (!bytes) {
                // Both questions are needed, because exists follows links and answers false for a
                // dangling one. A link left behind under a name that should be absent would
                // otherwise go unnoticed.
                EXPECT_FALSE(fs::is_symlink(dir_ / name) || fs::exists(dir_ / name)) << name;
            }
        }
        // Erasing goes through the iterator that erase returns, since the erased one is no longer
        // valid. A clean of s.jsonlz4 lists just s.jsonlz4.compress.txt, so its other files, and
        // leftovers from earlier cases such as r.jsonlz4.bak, are dropped here instead of failing
        // the comparison.
        for (auto it = found.begin(); it != found.end();) {  // what a clean writes beside its file is not asked
            // Names from the snapshot are kept even if the case does not mention them, so that the
            // inputs are compared each time.
            const bool asked = before.contains(it->first) || c.changes.contains(it->first);
            it = asked ? std::next(it) : found.erase(it);
        }
        EXPECT_EQ(found, expected);
        if (c.out) {
            EXPECT_EQ(result.out, *c.out);
        }
        // Removing a name that is not there does no harm, which is why the nullopt entries need no
        // special handling. For a link it is the link that goes, not its target.
        for (const auto& [name, bytes] : c.changes) fs::remove(dir_ / name);
        // Needed after the rows that list old as replaced, since the line above has just deleted
        // it. It is done every time, so each case finds the same bytes.
        write_file(dir_ / "old", "old");
    }
}

// A command's input is only read: a reader elsewhere (another run of the
// tool reading it too) does not keep it off; a writer's hold still does.
// The shell holds the lock on its own descriptor while the tool runs.
TEST_F(HabitsTest, AnInputBeingReadElsewhereIsReadToo) {
    // The steps are joined with &&, so if the lock could not be taken the tool would not run and
    // the status or message would show it. The shared lock (-s) stands for another reader and the
    // exclusive one (-x) for a writer. An flock lock belongs to the open file, not to the path, so
    // the tool's own opening of text counts as another holder and can conflict with the shell's.
    const struct {
        const char* command;
        int status;
        const char* says;
    } cases[] = {
        {"exec 3<text && flock -s 3 && nettoyer json text", 0, ""},
        {"exec 3<s.jsonlz4 && flock -s 3 && nettoyer unpack s.jsonlz4 -o out", 0, ""},
        {"exec 3<text && flock -s 3 && nettoyer pack text -o packed", 0, ""},
        {"exec 3<text && flock -x 3 && nettoyer json text", 1,
         "nettoyer: text: Resource temporarily unavailable (held open by another handle)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ToolRun result = run(c.command);
        EXPECT_EQ(result.status, c.status) << result.err;
        // An empty expectation matters here: with a shared lock held the tool must not even warn.
        EXPECT_EQ(result.err, c.says);
    }
}

TEST_F(HabitsTest, VersionAsV) {
    const ToolRun version = run("nettoyer --version");
    // Compared with what --version prints instead of with a literal, so a new version number needs
    // no change here.
    const ToolRun v = run("nettoyer -V");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.err, "");
    EXPECT_EQ(v.out, version.out);
}

// A container is no text for a terminal: refused, with nothing read,
// unless forced. `script` gives the tool a terminal as standard output.
TEST_F(HabitsTest, AContainerIsNotWrittenToATerminal) {
    // NETTOYER_TOOL has to be set in the environment, because getenv returns null otherwise and a
    // std::string cannot be built from that.
    const std::string tool = std::getenv("NETTOYER_TOOL");
    // "-o -" names standard output and so is refused like plain pack, -f lifts the refusal, and
    // unpack is let through because what it writes is the session's text.
    const struct {
        const char* words;
        int status;
        bool refused;
    } cases[] = {
        {"pack text", 1, true},
        {"pack text -o -", 1, true},
        {"pack -f text", 0, false},
        {"unpack s.jsonlz4", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // script takes the command as one word, hence the double quotes around it, and the single
        // quotes inside keep the tool's path whole. -e passes on the tool's exit status, -q leaves
        // out script's own messages, and the record of the session goes to /dev/null.
        const ToolRun result = run("script -qec \"'" + tool + "' " + c.words + "\" /dev/null");
        EXPECT_EQ(result.status, c.status);
        // The tool's error output goes to the same terminal as its standard output, so the message
        // is looked for in out, not in err. A substring is searched because the terminal turns
        // line ends into CRLF and other output may surround it.
        const bool said = result.out.find("nettoyer: standard output: is a terminal; a mozLz4 file is not written "
                                          "to one without --force") != std::string::npos;
        // Checked in both directions: the allowed rows fail if the refusal is printed, not just if
        // the status is wrong.
        EXPECT_EQ(said, c.refused) << result.out;
    }
}

// A plain clean of a file in a profile a browser holds writes its three
// files beside it, as asked, and warns that they show the session as the
// browser last wrote it. The lock link names process 1, which always runs.
TEST_F(HabitsTest, APlainCleanInAProfileABrowserHoldsWarns) {
    fs::create_directory(dir_ / "prof");
    write_file(dir_ / "prof" / "sessionstore.jsonlz4", pack_container(kSession));
    // The target is a text, not a path that exists, so the link dangles. That is why the check
    // further down reads the link itself and does not ask whether it exists.
    fs::create_symlink("127.0.0.1:+1", dir_ / "prof" / "lock");
    const ToolRun result = run("nettoyer clean prof/sessionstore.jsonlz4");
    // The hold is a warning and not a failure for a plain clean, because the session file itself
    // is not written.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "nettoyer: warning: prof/sessionstore.jsonlz4: a browser holds its profile (held by process 1 "
              "(the lock link '127.0.0.1:+1' names it)); what is written beside it shows the session as the "
              "browser last wrote it\n");
    // The file beside the input has the plain cleaned form, without the _closedTabs and
    // closedGroups lists that an in-place clean adds.
    EXPECT_EQ(read_file(dir_ / "prof" / "sessionstore.jsonlz4.compress.txt"), pack_container(kCleaned));
    EXPECT_EQ(read_file(dir_ / "prof" / "sessionstore.jsonlz4"), pack_container(kSession));
    // The browser's lock must come through untouched, and the tool must leave no lock of its own
    // in the profile.
    EXPECT_EQ(fs::read_symlink(dir_ / "prof" / "lock"), "127.0.0.1:+1");
    EXPECT_FALSE(fs::exists(dir_ / "prof" / ".nettoyer-lock"));
}

// A script reads the tool's JSON with Python or jq, and gets back from it
// the exact bytes of a name that is no UTF-8 (the escapes Python's
// surrogateescape takes back); and one document even when nothing was
// found, saying where it looked.
TEST_F(HabitsTest, JsonIsOneDocumentAScriptCanTrust) {
    // The Python one-liner is put together from three parts: this one opens the single quote, the
    // case supplies the expression to print, and the last part closes the quote. Writing to
    // sys.stdout.buffer sends raw bytes and no newline, so the expected output of these rows has
    // none either.
    const std::string python = " | /usr/bin/python3 -c 'import json, sys; d = json.load(sys.stdin); ";
    const std::string bytes_of = "sys.stdout.buffer.write(";
    const std::string back = ".encode(\"utf-8\", \"surrogateescape\"))'";
    // HOME points into the test's folder and the other variables are unset, so that the profiles
    // of whoever runs the tests are not found.
    const std::string home = "export HOME=\"$PWD/home\"; unset XDG_CONFIG_HOME APPDATA LOCALAPPDATA; ";
    // Sets up three places: a plain one with a profile whose name ends in the byte 351 octal,
    // which is E9 and no valid UTF-8 by itself, a Snap one with default-release, and a Flatpak one
    // with default-release and flatnew. Just the Flatpak default-release gets a session file.
    // Several rows run this in the same folder, which works because mkdir -p accepts folders that
    // exist and the files are overwritten.
    const std::string lists = "mkdir -p home/.mozilla/firefox/p home/snap/firefox/common/.mozilla/firefox/p "
                              "home/.var/app/org.mozilla.firefox/.mozilla/firefox/p home/.var/app/org.mozilla.firefox/.mozilla/firefox/n && "
                              "printf '[Profile0]\\nName=caf\\351\\nIsRelative=1\\nPath=p\\n' >home/.mozilla/firefox/profiles.ini && "
                              "printf '[Profile0]\\nName=default-release\\nIsRelative=1\\nPath=p\\n' "
                              ">home/snap/firefox/common/.mozilla/firefox/profiles.ini && "
                              "printf '[Profile0]\\nName=default-release\\nIsRelative=1\\nPath=p\\n"
                              "[Profile1]\\nName=flatnew\\nIsRelative=1\\nPath=n\\n' "
                              ">home/.var/app/org.mozilla.firefox/.mozilla/firefox/profiles.ini && "
                              "cp s.jsonlz4 home/.var/app/org.mozilla.firefox/.mozilla/firefox/p/sessionstore.jsonlz4; ";
    // The order of the rows counts: the second reads the caf*.jsonlz4 file that the first has
    // made. Its length of 12 is three letters, one character for the odd byte, and the eight of
    // ".jsonlz4". In the row where nothing is found, the tool's status 1 is printed by echo as the
    // first line of out, while the status compared is that of jq.
    const struct {
        const char* what;
        std::string command;
        int status;
        // A leading "PWD/" stands for the test's folder, whose path is not known until the test
        // runs.
        std::string out;
        // Just the beginning of standard error, for messages that go on with a list of places.
        // Left empty, it means that nothing may be said.
        std::string err = "";
    } cases[] = {
        {"a file name's bytes", "cp s.jsonlz4 \"$(printf 'caf\\351.jsonlz4')\" && nettoyer info --json caf*.jsonlz4" +
             python + bytes_of + "d[\"file\"]" + back, 0, "caf\xE9.jsonlz4"},
        {"the same read by jq", "nettoyer info --json caf*.jsonlz4 | jq -c '[.totals.tabs, (.file | length)]'", 0,
         "[2,12]\n"},
        {"a profile name's bytes", home + lists + "nettoyer profiles --json" + python + bytes_of +
             "d[\"profiles\"][0][\"name\"]" + back, 0, "caf\xE9"},
        {"nothing found is still one document", "export HOME=\"$PWD/empty\"; nettoyer profiles --json >found; echo $?; jq -c "
             "'[.profiles, (.places | length > 0), .places[0].browser, (.problems[0] | startswith(\"no profiles.ini found\"))]' found",
         0, "1\n[[],true,\"Firefox\",true]\n", "nettoyer: no profiles.ini found; looked in:\n  "},
        {"a name in two packages, each once with its installations", home + lists + "nettoyer clean --profile nosuch", 1, "",
         "nettoyer: no profile or folder named 'nosuch'; the profiles:\n  'caf\\xE9' (Firefox)\n  'default-release' (Firefox (Snap), "
         "Firefox (Flatpak))\n  'flatnew' (Firefox (Flatpak))\n"},
        {"--browser names the package", home + lists +
             "nettoyer info --json --profile default-release --browser firefox-flatpak | jq -r .file", 0,
         "PWD/home/.var/app/org.mozilla.firefox/.mozilla/firefox/p/sessionstore.jsonlz4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun result = run(c.command);
        EXPECT_EQ(result.status, c.status) << result.err;
        // substr(4) takes off "PWD/" with its slash. Were the slash kept, the rest would be an
        // absolute path and would replace dir_ instead of being appended to it. The newline that
        // jq prints stays at the end of the joined path.
        EXPECT_EQ(result.out, c.out.starts_with("PWD/") ? (dir_ / c.out.substr(4)).string() : c.out);
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
        // An empty prefix matches any text, so silence has to be asked for separately.
        if (c.err.empty()) {
            EXPECT_EQ(result.err, "");
        }
    }
}

// A person at a terminal who gave no FILE is told so, rather than left
// waiting on input they never meant to type. `script` gives the tool a
// terminal as standard input.
TEST_F(HabitsTest, NoFileFromATerminalIsAskedFor) {
    const std::string tool = std::getenv("NETTOYER_TOOL");
    // For pack, standard output is a terminal as well. Status 2 with this message shows that the
    // missing FILE is answered first, since the refusal to write a container to a terminal ends
    // with status 1.
    for (const char* command : {"json", "unpack", "pack"}) {
        SCOPED_TRACE(command);
        const ToolRun result = run("script -qec \"'" + tool + "' " + command + "\" /dev/null");
        EXPECT_EQ(result.status, 2);
        // Searched for in out because the terminal that script provides carries the error output
        // too.
        EXPECT_NE(result.out.find(std::string("nettoyer: ") + command + ": no FILE given"), std::string::npos)
            << result.out;
    }
}

}  // namespace
}  // namespace nettoyer
