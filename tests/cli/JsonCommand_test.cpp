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

// What one run left behind: its exit status, or -1 if it did not exit normally, and all it wrote
// to standard output and standard error.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool with `arguments` (shell words), in `dir`, with standard
// input from the file "in" there.
ToolRun run_tool(const TempDir& dir, const std::string& arguments) {
    const char* tool = std::getenv("NETTOYER_TOOL");
    if (tool == nullptr) throw std::runtime_error("NETTOYER_TOOL is not set");
    // The redirections belong to the command after `cd`, so the three files are opened inside
    // `dir`. Running there also lets the arguments say just "in", and the messages then name the
    // file that way.
    const std::string line = "cd '" + dir.path().string() + "' && '" + tool + "' " + arguments +
                             " <in >stdout 2>stderr";
    const int status = std::system(line.c_str());
    // std::system answers a wait status, not an exit code, so the code has to be taken out of it
    // first.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / "stdout"), read_file(dir / "stderr")};
}

TEST(JsonCommand, PrintsTheLibrarysText) {
    TempDir dir;
    write_file(dir / "in", "\xEF\xBB\xBF{\"a\":[1 2,],\"b\":\"\\u00e9\"} trailing");
    // What the lenient reading passed over is said once a file, its first
    // place named.
    const std::string lenient = ": not strict JSON, read as the library reads it: a byte-order mark at byte 0 "
                                "(--strict refuses it)\n";
    // The same file is also standard input, so "-" must print the same text and differ only in the
    // name its warning gives. Naming the file twice prints and warns twice, and -q drops the
    // warning.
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
    for (const auto& c : cases) {
        const ToolRun result = run_tool(dir, c.arguments);
        EXPECT_EQ(result.status, 0) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
    }
}

TEST(JsonCommand, FailuresAreOneLine) {
    TempDir dir;
    // Bytes count from 0: the bracket is 0, the 1 is 1, the first comma 2, and the second comma,
    // where a value is due, 3.
    write_file(dir / "in", "[1,,2]");
    // Status 1 is for text that does not parse, status 2 for a bad command line, which also gets
    // the pointer to the help.
    const struct {
        const char* arguments;
        int status;
        const char* err;
    } cases[] = {
        {"json in", 1, "nettoyer: in: does not parse as JSON text: unexpected character at byte 3\n"},
        {"json -", 1, "nettoyer: standard input: does not parse as JSON text: unexpected character at byte 3\n"},
        {"json --pretty in", 2, "nettoyer: json: unknown option '--pretty'\nTry 'nettoyer json --help'.\n"},
    };
    for (const auto& c : cases) {
        const ToolRun result = run_tool(dir, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        // A failure must leave standard output empty, so that a pipe gets no partial text.
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
    }
}

}  // namespace
}  // namespace nettoyer
