// `nettoyer json` as a user runs it: the library's reading of a file,
// printed indented or compact.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// What one run left behind. The status is the tool's exit status, or -1 when the shell did not
// exit normally, which no case expects.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool with `arguments` (shell words), in `dir`, with standard
// input from the file "in" there.
ToolRun run_tool(const TempDir& dir, const std::string& arguments) {
    // The path of the built tool comes from the environment, so whatever starts the tests has to
    // set it. Without it the throw fails the test by name instead of running an empty command.
    const char* tool = std::getenv("NETTOYER_TOOL");
    if (tool == nullptr) throw std::runtime_error("NETTOYER_TOOL is not set");
    // The `cd` lets the arguments say plain "in", so the expected messages need no temporary path.
    // The redirections belong to the tool's part, after `&&`, so the three files are found or made
    // in `dir`. `arguments` stays unquoted for the shell to split into words; the two paths stand
    // in single quotes and must hold none themselves.
    const std::string line = "cd '" + dir.path().string() + "' && '" + tool + "' " + arguments +
                             " <in >stdout 2>stderr";
    // std::system returns when the shell has ended, so both output files are complete when they
    // are read below.
    const int status = std::system(line.c_str());
    // std::system gives a wait status, not an exit status, so the macros have to take it apart
    // before it can be compared with 0, 1 or 2.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / "stdout"), read_file(dir / "stderr")};
}

TEST(JsonCommand, PrintsTheLibrarysText) {
    TempDir dir;
    // The mark takes bytes 0 to 2 and so comes before the other departures, which is why the
    // warning names it at byte 0 and says nothing of the commas.
    write_file(dir / "in", "\xEF\xBB\xBF{\"a\":[1 2,],\"b\":\"\\u00e9\"}");
    // What the lenient reading passed over is said once a file, its first
    // place named.
    const std::string lenient = ": not strict JSON in document 1, read as the library reads it: a byte-order mark "
                                "at line 1, column 1 (byte 0); --strict refuses it\n";
    // Lenient reading is still success, so no status is listed. A file given twice is written
    // twice and warned of twice, `-` is called "standard input" in the warning, and `-q` drops the
    // warning but not the text.
    const struct {
        const char* arguments;
        std::string out;
        std::string err;
    } cases[] = {
        {"json in", "{\n  \"a\":[\n    1,\n    2\n  ],\n  \"b\":\"\xC3\xA9\"\n}\n", "nettoyer: warning: in" + lenient},
        {"json --compact in", "{\"a\":[1,2],\"b\":\"\xC3\xA9\"}\n", "nettoyer: warning: in" + lenient},
        {"json --compact -", "{\"a\":[1,2],\"b\":\"\xC3\xA9\"}\n", "nettoyer: warning: standard input" + lenient},
        {"json --compact in in", "{\"a\":[1,2],\"b\":\"\xC3\xA9\"}\n{\"a\":[1,2],\"b\":\"\xC3\xA9\"}\n",
         "nettoyer: warning: in" + lenient + "nettoyer: warning: in" + lenient},
        {"json -q in", "{\n  \"a\":[\n    1,\n    2\n  ],\n  \"b\":\"\xC3\xA9\"\n}\n", ""},
    };
    // One folder can serve all the cases: the tool's input stays the same, and each run's
    // redirections empty `stdout` and `stderr` before writing them.
    for (const auto& c : cases) {
        const ToolRun result = run_tool(dir, c.arguments);
        EXPECT_EQ(result.status, 0) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
    }
}

// Text that does not parse ends with status 1 and one line; a wrong option ends with status 2 and
// a second line that points to the help.
TEST(JsonCommand, FailuresAreOneLine) {
    TempDir dir;
    // Lenient reading has a limit: a comma may be missing or trail, but a second one in a row is
    // an error. It is the fourth character, so column 4, counted from 1, and byte 3, counted from
    // 0.
    write_file(dir / "in", "[1,,2]");
    const struct {
        const char* arguments;
        int status;
        const char* err;
    } cases[] = {
        {"json in", 1,
         "nettoyer: in: document 1 does not parse as JSON text: unexpected character at line 1, column 4 (byte 3)\n"},
        {"json -", 1,
         "nettoyer: standard input: document 1 does not parse as JSON text: unexpected character at line 1, column 4 "
         "(byte 3)\n"},
        {"json --pretty in", 2, "nettoyer: json: unknown option '--pretty'\nTry 'nettoyer json --help'.\n"},
    };
    for (const auto& c : cases) {
        const ToolRun result = run_tool(dir, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        // An array that breaks off must not leave its beginning on standard output, where a reader
        // could take it for a result.
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
    }
}

// Documents follow one another as jq reads them, each written in turn;
// the first that does not parse ends the run with what came before it
// written. Without --strict the first departure is said once, after them.
TEST(JsonCommand, ReadsAStreamOfDocuments) {
    // The parts of the warning that the cases share. Between the first two goes the document's
    // number, and between the last two the departure and its place.
    const std::string not_strict = "nettoyer: warning: in: not strict JSON";
    const std::string lenient = ", read as the library reads it: ";
    const std::string refused = "; --strict refuses it\n";
    const struct {
        const char* what;
        // A std::string, not a char pointer, because two cases hold a NUL byte. They give the
        // length themselves: 7 is the three bytes of [1], the NUL and the three bytes of [2].
        std::string in;
        const char* arguments;
        int status;
        // Filled in for failures too: documents before the one that fails are expected here, the
        // failing one is not.
        std::string out;
        std::string err;
    } cases[] = {
        {"empty input", "", "json --compact in", 0, "", ""},
        {"white space only", " \n\t\r\n", "json --strict in", 0, "", ""},
        {"two objects without a separator", "{}{}", "json --compact in", 0, "{}\n{}\n", ""},
        {"two numbers", "1 2", "json --strict --compact in", 0, "1\n2\n", ""},
        {"an array, then a string", "[1]\"a\"", "json --strict --compact in", 0, "[1]\n\"a\"\n", ""},
        {"nested, on lines of their own", "{\"a\":[{\"b\":[]}]}\n[[1],{}]\n", "json --compact in", 0,
         "{\"a\":[{\"b\":[]}]}\n[[1],{}]\n", ""},
        {"each document indented", "{\"a\":1} [2]", "json in", 0, "{\n  \"a\":1\n}\n[\n  2\n]\n", ""},
        {"a bad second document", "[1] [2", "json --compact in", 1, "[1]\n",
         "nettoyer: in: document 2 does not parse as JSON text: unexpected end of text at line 1, column 7 (byte 6)\n"},
        {"a bad document on a later line", "[1]\n[2]\n  {\"a\" 1}", "json --compact in", 1, "[1]\n[2]\n",
         "nettoyer: in: document 3 does not parse as JSON text: unexpected character at line 3, column 8 (byte 15)\n"},
        {"a byte-order mark at the start", "\xEF\xBB\xBF[1] 2", "json --compact in", 0, "[1]\n2\n",
         not_strict + " in document 1" + lenient + "a byte-order mark at line 1, column 1 (byte 0)" + refused},
        {"a byte-order mark later is no white space", "[1] \xEF\xBB\xBF" "2", "json --compact in", 1, "[1]\n",
         "nettoyer: in: document 2 does not parse as JSON text: unexpected character at line 1, column 5 (byte 4)\n"},
        {"lenient documents", "[1,] {\"a\":1 \"b\":2}", "json --compact in", 0, "[1]\n{\"a\":1,\"b\":2}\n",
         not_strict + " in document 1" + lenient + "a trailing comma at line 1, column 3 (byte 2)" + refused},
        {"strict refuses the first", "[1,] {\"a\":1}", "json --strict --compact in", 1, "",
         "nettoyer: in: not strict JSON in document 1: a trailing comma at line 1, column 3 (byte 2)\n"},
        {"strict writes what came before", "[1] [2,]", "json --strict --compact in", 1, "[1]\n",
         "nettoyer: in: not strict JSON in document 2: a trailing comma at line 1, column 7 (byte 6)\n"},
        {"a separator strict JSON lacks", std::string("[1]\0[2]", 7), "json --compact in", 0, "[1]\n[2]\n",
         not_strict + " in document 2" + lenient + "unexpected character at line 1, column 4 (byte 3)" + refused},
        {"lenient white space after the last", std::string("[1]\0", 4), "json --strict --compact in", 1, "[1]\n",
         "nettoyer: in: not strict JSON after document 1: unexpected character at line 1, column 4 (byte 3)\n"},
        {"literals run together", "truefalse", "json --compact in", 0, "true\nfalse\n",
         not_strict + " in document 1" + lenient + "unexpected character at line 1, column 5 (byte 4)" + refused},
        {"numbers run together", "1-2", "json --strict in", 1, "",
         "nettoyer: in: not strict JSON in document 1: unexpected character at line 1, column 2 (byte 1)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no output of an earlier input can be read as this one's.
        TempDir dir;
        write_file(dir / "in", c.in);
        const ToolRun result = run_tool(dir, c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

// jq is the reference for a stream: read back by jq, what the tool wrote
// in either layout is the documents jq reads in the same order, up to the
// one that does not parse, which stops both (jq with a status of its own,
// the tool with 1).
TEST(JsonCommand, ReadsAStreamAsJqDoes) {
    // These inputs are ones both programs read alike. Lenient cases such as a trailing comma would
    // not fit here, since jq stops where the tool reads on; the leading byte-order mark does fit,
    // as jq skips it too.
    const char* const streams[] = {
        "",
        " \n ",
        "{}{}",
        "1 2",
        "[1]\"a\"",
        "\"x\"{\"y\":[]}[]",
        "{\"a\":[1,{\"b\":null}],\"c\":\"\\u00e9\"}\n\n[true,false,-0.5]\n",
        "\xEF\xBB\xBF{\"a\":1} {\"a\":2}",
        "[1] [2",
        "{\"a\":1}\n{\"a\" 2}\n[3]",
        "[1,,2]",
    };
    const char* tool = std::getenv("NETTOYER_TOOL");
    ASSERT_NE(tool, nullptr);
    for (const char* stream : streams) {
        for (const char* layout : {"", "--compact"}) {
            SCOPED_TRACE(std::string(stream) + " " + layout);
            TempDir dir;
            write_file(dir / "in", stream);
            // The tool's output goes through jq once more, so that its layout does not count, only
            // its documents. The commands are joined by `;` so that a failure does not stop the
            // rest, and each status that matters is kept in a file by `echo $?`.
            const std::string line = "cd '" + dir.path().string() + "' && { '" + tool + "' json " + layout +
                                     " <in >ours 2>/dev/null; echo $? >ours-status; jq -c . ours >ours-read; "
                                     "jq -c . <in >theirs 2>/dev/null; echo $? >theirs-status; }";
            // The last command is an `echo`, so 0 here says only that the folder was entered and
            // the line ran to its end. Whether the tool or jq failed is in the status files.
            ASSERT_EQ(std::system(line.c_str()), 0);
            EXPECT_EQ(read_file(dir / "ours-read"), read_file(dir / "theirs"));
            // jq's failure status need not be 1, so only zero or not zero is taken from it. The
            // newline in the comparison is the one `echo` adds.
            const bool jq_failed = read_file(dir / "theirs-status") != "0\n";
            EXPECT_EQ(read_file(dir / "ours-status"), jq_failed ? "1\n" : "0\n");
        }
    }
}

}  // namespace
}  // namespace nettoyer
