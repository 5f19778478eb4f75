// `nettoyer info` as a user runs it: what it shows of a session, of odd
// documents, and that it writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "container/MozLz4.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::run_tool;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

// Builds small session texts as JSON, packs them into a container on disk and compares what the
// tool prints and its exit status with literal text. Tests go through a helper that rewrites one
// fixed file and runs the command on it; the one for unreadable containers writes its own bytes
// and starts the tool directly, since the helper can only produce well-formed containers. The
// fixture keeps two temporary folders apart, one for the session file and one for the tool run,
// and the first test relies on this when it counts what lies beside the session.
class InfoTest : public ::testing::Test {
protected:
    // Runs info on a file holding `text` packed; the outputs go elsewhere,
    // so that the file's folder shows what info wrote.
    ToolRun info(const std::string& text, const std::string& options = "") const {
        // The name is fixed, so a later call in the same test overwrites the session of the one
        // before.
        write_file(dir_ / "s.mozlz4", pack_container(text));
        // `options` is put straight before the quoted path, so a non-empty value has to end in a
        // space, as "--max-size 5M " does.
        return run_tool(scratch_.path(), "nettoyer info " + options + quoted(dir_ / "s.mozlz4"));
    }
    // The first line info prints for `text`. The container size is measured by packing the text
    // again, so this holds only while packing the same text gives the same number of bytes.
    std::string header(const std::string& text) const {
        const std::string container = pack_container(text);
        return (dir_ / "s.mozlz4").string() + ": " + std::to_string(container.size()) + " bytes, " +
               std::to_string(text.size()) + " bytes of session text\n";
    }

    TempDir dir_;
    TempDir scratch_;
};

TEST_F(InfoTest, ShowsWindowsTabsAndClosedOnesAndWritesNothing) {
    const std::string text = R"({"version":["session",1],"windows":[
      {"tabs":[
        {"entries":[{"url":"https://a.example/","title":"A"},{"url":"https://b.example/","title":"B\u00e9b\u00e9"}],
         "index":1,"pinned":true},
        {"entries":[{"url":"about:blank","title":""}],"index":1},
        {"entries":[{"url":"https://c.example/","title":"C"},{"url":"https://d.example/","title":"D"}]}],
       "_closedTabs":[{"state":{"entries":[{"url":"https://e.example/","title":")" "\xF0\x9F\x90\xB1" R"( E"}],"index":1}}]},
      {"tabs":[],"_closedTabs":[]}],
     "_closedWindows":[{"tabs":[{"entries":[{"url":"https://f.example/","title":"F"}],"pinned":true}]}]})";
    const ToolRun result = info(text);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The whole output is compared, so the order of the sections counts too. The totals cover open
    // windows only: the pinned tab F of the closed window is not in "1 pinned". Window 2 has an
    // empty list of closed tabs and gets no line for it.
    EXPECT_EQ(result.out, header(text) +
                              "Version: [\"session\",1]\n"
                              "2 windows, 3 tabs, 1 pinned\n"
                              "Window 1: 3 tabs, 1 pinned\n"
                              "  1. [pinned] A\n"
                              "     https://a.example/\n"
                              "  2. (no title)\n"
                              "     about:blank\n"
                              "  3. D\n"
                              "     https://d.example/\n"
                              "Window 2: 0 tabs, 0 pinned\n"
                              "Closed window 1: 1 tab, 1 pinned\n"
                              "  1. [pinned] F\n"
                              "     https://f.example/\n"
                              "Closed tabs of window 1: 1\n"
                              "  1. \xF0\x9F\x90\xB1 E\n"
                              "     https://e.example/\n");
    // The session file itself is the one entry; a backup, lock or temporary file left beside it
    // would make this 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// Whatever the document holds, info describes it and succeeds; what is
// not where a session has it shows as "?".
TEST_F(InfoTest, OddDocumentsShowQuestionMarks) {
    // `members` lands inside the tab list as it is, so it can be one tab or several separated by
    // commas.
    const auto tab = [](const std::string& members) { return R"({"windows":[{"tabs":[)" + members + "]}]}"; };
    // Three entries let the index cases tell a used index from the fallback: 2 gives "two", while
    // 0, 4, -1, 1.5 and "1" all give the last, "three". Had 1.5 been truncated or "1" converted,
    // "one" would show instead.
    const std::string entries = R"("entries":[{"url":"u1","title":"one"},{"url":"u2","title":"two"},{"url":"u3","title":"three"}])";
    // One character of four bytes, which shows whether a title is measured in characters. 71
    // letters and the cat make 72 and are shown whole; in the longer title 68 letters, the cat and
    // three dots again make 72. A cut by bytes could split the cat.
    const std::string cat = "\xF0\x9F\x90\xB1";
    const struct {
        const char* what;
        std::string text;
        std::string shows;  // consecutive lines of the output
    } cases[] = {
        {"root a list", "[1,2]", "Version: ?\nWindows: ?\nNo closed windows\nNo closed tabs\n"},
        {"no version, windows a string", R"({"windows":"x"})", "Version: ?\nWindows: ?\n"},
        {"windows that are no object, or have no tab list", R"({"windows":[7,{},{"tabs":{}}]})",
         "Window 1: ?\nWindow 2: ? tabs\nWindow 3: ? tabs\n"},
        {"tabs that are no object", tab(R"("x",null,[])"), "  1. ?\n  2. ?\n  3. ?\n"},
        {"a tab without entries", tab("{}"), "  1. ?\n     ?\n"},
        {"entries an object", tab(R"({"entries":{"url":"u"}})"), "  1. ?\n     ?\n"},
        {"index inside", tab("{" + entries + R"(,"index":2})"), "  1. two\n     u2\n"},
        {"index 0", tab("{" + entries + R"(,"index":0})"), "  1. three\n"},
        {"index past the end", tab("{" + entries + R"(,"index":4})"), "  1. three\n"},
        {"index negative", tab("{" + entries + R"(,"index":-1})"), "  1. three\n"},
        {"index a fraction", tab("{" + entries + R"(,"index":1.5})"), "  1. three\n"},
        {"index a string", tab("{" + entries + R"(,"index":"1"})"), "  1. three\n"},
        {"title and url of other kinds", tab(R"({"entries":[{"url":5,"title":["t"]}]})"), "  1. ?\n     ?\n"},
        {"pinned of another kind", tab(R"({"pinned":"true","entries":[{"url":"u","title":"t"}]})"),
         "1 window, 1 tab, 0 pinned\nWindow 1: 1 tab, 0 pinned\n  1. [pinned ?] t\n"},
        {"controls in a title", tab(R"({"entries":[{"url":"u","title":"a\nb\tc\u001b[31m\u0085d"}]})"),
         "  1. a\\x0Ab\\x09c\\x1B[31m\\u0085d\n"},
        {"a long title cut, a character kept whole",
         tab(R"({"entries":[{"url":"u","title":")" + std::string(68, 'a') + cat + std::string(40, 'b') + R"("}]})"),
         "  1. " + std::string(68, 'a') + cat + "...\n"},
        {"a title of exactly the width",
         tab(R"({"entries":[{"url":"u","title":")" + std::string(71, 'a') + cat + R"("}]})"),
         "  1. " + std::string(71, 'a') + cat + "\n"},
        {"closed windows an object", R"({"windows":[],"_closedWindows":{}})", "Closed windows: ?\nNo closed tabs\n"},
        {"closed tabs a string, or without state",
         R"({"windows":[{"tabs":[],"_closedTabs":"x"},{"tabs":[],"_closedTabs":[{"title":"t"},5]}]})",
         "Closed tabs of window 1: ?\nClosed tabs of window 2: 2\n  1. ?\n  2. ?\n"},
        {"a version of every kind", R"({"version":{"a":[true,null,"\u00e9"]},"windows":[]})",
         "Version: {\"a\":[true,null,\"\xC3\xA9\"]}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun result = info(c.text);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // The lines are searched for as one piece, line breaks included, so they must follow one
        // another directly. A final "\n" also proves that nothing trails the last one, such as
        // dots after a title that just fits.
        EXPECT_NE(result.out.find(c.shows), std::string::npos) << result.out;
    }
}

// Any text a container declares is shown, unless --max-size says less;
// what it refuses is not read past its header.
TEST_F(InfoTest, TakesAnyTextUpToMaxSize) {
    // The text with an empty pad, 23 bytes long. Its length is taken from the wanted size to get
    // the padding: 5242880 - 23 = 5242857 letters.
    const std::string frame = R"({"windows":[],"pad":""})";
    const std::string refused = (dir_ / "s.mozlz4").string() +
                                ": its size field says 5242881 bytes of text, over the --max-size of 5242880 "
                                "bytes; nothing read\n";
    // 5M means 5 * 1024 * 1024 = 5242880 bytes, and the limit is inclusive: a text of exactly that
    // size passes and one byte more is refused. The last row gives the limit in plain digits and
    // expects the same message.
    const struct {
        std::size_t size;
        const char* options;
        int status;
        std::string ends;
    } cases[] = {
        {5242880, "", 0, "5242880 bytes of session text"},
        {5242881, "", 0, "5242881 bytes of session text"},
        {5242880, "--max-size 5M ", 0, "5242880 bytes of session text"},
        {5242881, "--max-size 5M ", 1, refused},
        {5242881, "--max-size 5242880 ", 1, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + c.options);
        const std::string text = R"({"windows":[],"pad":")" + std::string(c.size - frame.size(), 'x') + R"("})";
        const ToolRun result = info(text, c.options);
        EXPECT_EQ(result.status, c.status) << result.err;
        // On success only the first line is taken, without its line break. On failure the whole of
        // standard error is kept, so the match on `refused`, which ends in a line break, also
        // shows that nothing follows the message.
        const std::string first = c.status == 0 ? result.out.substr(0, result.out.find('\n')) : result.err;
        EXPECT_TRUE(first.ends_with(c.ends)) << first;
    }
}

TEST_F(InfoTest, FailsOnWhatHoldsNoSession) {
    const fs::path file = dir_ / "s.mozlz4";
    // The cut-off JSON is 11 bytes long, so its end is byte 11 counted from 0 and column 12
    // counted from 1. The damaged block is a valid container with one stray byte appended.
    // "mozLz4" is 6 bytes, too few for the header.
    const struct {
        const char* what;
        std::string container;
        std::string error;
    } cases[] = {
        {"text that is not JSON", pack_container("{\"windows\":"), file.string() + ": the session text is not JSON: unexpected end of text at line 1, column 12 (byte 11)"},
        {"a damaged block", pack_container("{}") + "x", file.string() + ": damaged LZ4 block"},
        {"no container", "mozLz4",
         file.string() + ": shorter than its 12-byte header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(file, c.container);
        const ToolRun result = run_tool(scratch_.path(), "nettoyer info " + quoted(file));
        EXPECT_EQ(result.status, 1);
        // Even where the container unpacks and only its JSON is bad, the line with the sizes must
        // not have been printed.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "nettoyer: " + c.error + "\n");
    }
    // Several files are each tried: each failure is its own line.
    const ToolRun result = run_tool(scratch_.path(), "nettoyer info " + quoted(file) + " " + quoted(file));
    EXPECT_EQ(result.status, 1);
    // The file still holds what the loop wrote last, so the expected error is that of cases[2]; a
    // row added at the end has to change this index. Naming the same path twice gives two lines:
    // the first failure does not stop the run, and the repeat is not dropped.
    EXPECT_EQ(result.err, "nettoyer: " + cases[2].error + "\n" + "nettoyer: " + cases[2].error + "\n");
}

}  // namespace
}  // namespace nettoyer
