// The tool as a user runs it, through the shell, on temporary files.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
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
using test_support::ToolRun;
using test_support::TempDir;
using test_support::write_file;

// Holds the test's files and runs its commands in one temporary directory. Because the two share
// it, tests here check files by name and do not list the directory.
class CliTest : public ::testing::Test {
protected:
    // Standard input is empty unless a test gives one, so a command that reads it meets the end at
    // once and does not wait on a terminal.
    ToolRun run(const std::string& command, const fs::path& input = "/dev/null") const {
        return run_tool(dir_.path(), command, input);
    }
    // Writes the bytes as given: a test that needs a container must call pack_container itself.
    fs::path file(const std::string& name, const std::string& bytes) const {
        write_file(dir_ / name, bytes);
        return dir_ / name;
    }

    TempDir dir_;
    // Builds 2000 windows and closes the list with an empty object, which takes up the last comma,
    // so the text is valid JSON with 2001 windows. The numbers run 0, 919, 838 and so on and
    // repeat after 1000 windows, giving the packer both varied and recurring text.
    const std::string text_ = [] {
        std::string text = "{\"windows\":[";
        for (int i = 0; i < 2000; ++i) text += "{\"tabs\":[],\"n\":" + std::to_string(i * 7919 % 1000) + "},";
        return text + "{}]}";
    }();
};

TEST_F(CliTest, PackThenUnpackGivesBackTheBytes) {
    const fs::path input = file("session.json", text_);
    const std::string in = quoted(input), packed = quoted(dir_ / "packed"), out = quoted(dir_ / "out");
    // The same round trip by four routes: named files, options before the operand with "--" ending
    // them, a pipe, and "-" for standard input and output.
    const struct {
        const char* what;
        std::string command;
    } cases[] = {
        {"files", "nettoyer pack " + in + " -o " + packed + " && nettoyer unpack " + packed + " -o " + out},
        {"options first", "nettoyer pack -o " + packed + " -- " + in + " && nettoyer unpack -o " + out + " " + packed},
        {"pipe", "nettoyer pack " + in + " | nettoyer unpack - > " + out},
        {"standard input", "nettoyer pack - -o - < " + in + " > " + packed + " && nettoyer unpack " + packed + " -o - > " + out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a file left by the case before could pass for this case's result, and -o
        // wants an output that does not exist yet. Removing a file that is not there is no error.
        fs::remove(dir_ / "out");
        fs::remove(dir_ / "packed");
        const ToolRun result = run(c.command);
        // In the pipe case the shell answers with the status of unpack alone, so a failing pack
        // shows up in the error text or the bytes compared below.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(read_file(dir_ / "out"), text_);
    }
    // The last case wrote this file, so this compares a container packed from standard input with
    // the library's own.
    EXPECT_EQ(read_file(dir_ / "packed"), pack_container(text_));
}

// A bad command line is one line, and then where the help is.
TEST_F(CliTest, BadCommandLineIsOneLineAndStatusTwo) {
    // A real file, so that a complaint can only be about the command line and not about a missing
    // operand.
    const std::string in = quoted(file("in", "x"));
    // An unknown option is named without its value, so "--bogus=1" is reported as '--bogus'. The
    // two spellings of one option count together: "--profile=a --profile b" gives it twice.
    const struct {
        std::string arguments;
        std::string says;
    } cases[] = {
        {"", "no command given"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"--bogus", "unknown option '--bogus'"},
        {"-x", "unknown option '-x'"},
        {"--bogus=1 clean", "unknown option '--bogus'"},
        {"--version extra", "--version takes no operand, not 'extra'"},
        {"-V extra", "-V takes no operand, not 'extra'"},
        {"--help clean", "--help takes no operand, not 'clean'"},
        {"pack " + in + " " + in, "pack: one FILE expected, got 2"},
        {"unpack " + in + " " + in + " -o out", "unpack: -o takes the output of one FILE, not of 2"},
        {"unpack -x " + in, "unpack: unknown option '-x'"},
        {"pack " + in + " -o", "pack: option '-o' needs a value"},
        {"pack " + in + " -o a -o b", "pack: option '-o' given twice"},
        {"clean", "clean: no FILE given"},
        {"clean -o x " + in, "clean: unknown option '-o'"},
        {"clean --in-place=yes " + in, "clean: option '--in-place' takes no value"},
        {"clean --in-place --in-place " + in, "clean: option '--in-place' given twice"},
        {"clean --profile", "clean: option '--profile' needs a value"},
        {"clean --profile=a --profile b", "clean: option '--profile' given twice"},
        {"info --bogus=1 " + in, "info: unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun result = run("nettoyer " + c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The help to expect is worked out from the message. "pack: one FILE expected, got 2" has
        // a colon, so the hint is 'nettoyer pack --help'; "no command given" has none, so it is
        // 'nettoyer --help'.
        const std::string command = c.says.substr(0, c.says.find(':'));
        const std::string help = c.says.find(':') == std::string::npos ? "--help" : command + " --help";
        EXPECT_EQ(result.err, "nettoyer: " + c.says + "\nTry 'nettoyer " + help + "'.\n");
    }
}

TEST_F(CliTest, FailuresAreOneLineNamingTheFileAndStatusOne) {
    const fs::path missing = dir_ / "missing";
    // A whole container with one byte too many after its block: the header is good and only the
    // block is found damaged.
    const fs::path damaged = file("damaged", pack_container(text_) + "x");
    // Seven bytes, so the file ends before the 12-byte header does.
    const fs::path short_file = file("short", "mozLz40");
    // These command lines are well formed and fail on the files, hence status 1 and no pointer to
    // the help. In the -o case the input is fine and the message names the output, whose directory
    // does not exist.
    const struct {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"unpack " + quoted(missing), missing.string() + ": No such file or directory"},
        {"pack " + quoted(missing), missing.string() + ": No such file or directory"},
        {"unpack " + quoted(damaged), damaged.string() + ": damaged LZ4 block"},
        {"unpack " + quoted(short_file), short_file.string() + ": shorter than its 12-byte header"},
        {"pack " + quoted(file("in", "x")) + " -o " + quoted(dir_ / "no" / "out"),
         (dir_ / "no" / "out").string() + ": cannot create: No such file or directory"},
        {"clean " + quoted(missing), missing.string() + ": No such file or directory"},
        {"clean " + quoted(dir_.path()), dir_.path().string() + ": is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun result = run("nettoyer " + c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "nettoyer: " + c.error + "\n");
    }
}

// Anyone who may read the source may flock it, so a flock keeps no clean
// off: the tool's own locks keep other cleans and the browser away.
TEST_F(CliTest, CleanIsNotKeptOffByAFlockOnTheSource) {
    // flock(1) keeps the lock until the tool it started has ended, so a clean that waited for this
    // lock would never finish.
    const fs::path source = file("held.mozlz4", pack_container(text_));
    // flock(1) holds the source's lock while the tool runs.
    const ToolRun result = run("flock " + quoted(source) + " \"$NETTOYER_TOOL\" clean -q " + quoted(source));
    // flock(1) passes on the exit status of the command it ran, so this is the tool's own.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // With -q there is no summary to look at; the packed product shows that the clean really ran.
    EXPECT_TRUE(fs::exists(source.string() + ".compress.txt"));
}

TEST_F(CliTest, UnpackWarnsOfABadMagicAndGoesOn) {
    // Only the first 8 bytes, the magic, are replaced. The size field and the block after them
    // stay as packed, so the text can still be unpacked.
    const fs::path input = file("odd", "XXXXXXXX" + pack_container(text_).substr(8));
    const ToolRun result = run("nettoyer unpack " + quoted(input));
    EXPECT_EQ(result.status, 0);
    // The warning goes to standard error alone, so standard output is still exactly the text.
    EXPECT_EQ(result.out, text_);
    EXPECT_EQ(result.err, "nettoyer: warning: " + input.string() + ": not a mozLz4 file: wrong magic\n");
}

// The summary's first two lines for a source `path` whose run counted what
// `counts` says; the sizes are those of the files the run left.
std::string summary_of(const fs::path& path, const std::string& counts) {
    // Reads the sizes from disk, so call it after the run and while the source and its three
    // products exist: std::filesystem::file_size throws for a missing file.
    const auto size = [&](const char* suffix) { return std::to_string(fs::file_size(path.string() + suffix)); };
    return path.string() + ": " + counts + "\n  sizes in bytes: source " + std::to_string(fs::file_size(path)) +
           ", unpacked " + size(".decompress.txt") + ", cleaned " + size(".decompress.delete.txt") + ", packed " +
           size(".compress.txt") + "\n";
}

const std::string kWroteAll = "  wrote beside it: .decompress.txt, .decompress.delete.txt, .compress.txt\n";

TEST_F(CliTest, CleanSummarisesEachCompletedRun) {
    // In the first case the lists hold 4 and 1 tabs, 5 in all. The two pinned tabs and the "x"
    // stay, which makes 3, while the empty object has no "pinned" and goes. The 7 counts as a
    // window although it is no object. The other cases cover the wording: 1 takes the singular, 0
    // the plural.
    const struct {
        const char* what;
        std::string text;
        std::string counts;
    } cases[] = {
        {"pinned, unpinned and other elements",
         R"({"windows":[{"tabs":[{"pinned":true},{"pinned":false},"x",{}],"selected":1},7,{"tabs":[{"pinned":true}]}]})",
         "3 windows, 5 tabs before, 3 after (2 pinned kept, 1 other element)"},
        {"one of each", R"({"windows":[{"tabs":[{"pinned":true}]}]})", "1 window, 1 tab before, 1 after (1 pinned kept)"},
        {"nothing pinned", R"({"windows":[{"tabs":[{},{"pinned":false}]}],"x":{}})",
         "1 window, 2 tabs before, 0 after (0 pinned kept)"},
        {"no window", R"({"windows":[]})", "0 windows, 0 tabs before, 0 after (0 pinned kept)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reuses the name, so from the second case on the run also has to replace the
        // products of the run before.
        const fs::path source = file("session.mozlz4", pack_container(c.text));
        const ToolRun result = run("nettoyer clean " + quoted(source));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, summary_of(source, c.counts) + kWroteAll);
    }
}

TEST_F(CliTest, CleanReportsEveryFileAndSucceedsOnlyWhenAllComplete) {
    const fs::path good = file("good.mozlz4", pack_container(text_));
    const fs::path missing = dir_ / "missing.mozlz4";

    // The good file stands on both sides of the missing one, which shows that a failure does not
    // end the run and that a file named twice is cleaned twice.
    ToolRun result = run("nettoyer clean " + quoted(good) + " " + quoted(missing) + " " + quoted(good));
    EXPECT_EQ(result.status, 1);
    // The 2001 windows are the 2000 from the loop and the closing empty object. No window has a
    // tab, so the other counts are 0. Both runs leave products of the same sizes, so one summary
    // serves for all.
    const std::string summary = summary_of(good, "2001 windows, 0 tabs before, 0 after (0 pinned kept)") + kWroteAll;
    EXPECT_EQ(result.out, summary + summary);
    EXPECT_EQ(result.err, "nettoyer: " + missing.string() + ": No such file or directory\n");
    // The unpacked product is the source's text byte for byte, not a reprinted form of it.
    EXPECT_EQ(read_file(good.string() + ".decompress.txt"), text_);

    // Without the missing file the same clean succeeds, and the products already there do not
    // hinder it.
    result = run("nettoyer clean " + quoted(good));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, summary);
}

// A container whose size field asks for 2^31 bytes gets no unpacked text;
// the tool's run ends there, and an earlier run's products are gone, so
// nothing of that run stands as if this one had made it.
TEST_F(CliTest, CleanFailsWhenAStageOnlyWroteItsDiagnostic) {
    std::string container = pack_container(text_);
    // Bytes 8 to 11 are the size field, lowest byte first, so these four read as 0x80000000, which
    // is the 2147483648 in the message. The length 4 is needed because the literal begins with a
    // zero byte, where a plain C string would end.
    container.replace(8, 4, std::string("\0\0\0\x80", 4));
    const fs::path source = file("huge.mozlz4", container);
    // Stands for the text an earlier run left. It differs from this container's text, so the check
    // below would notice if this run had written over it.
    write_file(source.string() + ".decompress.txt", R"({"windows":[]})");

    const ToolRun result = run("nettoyer clean " + quoted(source));
    EXPECT_EQ(result.status, 1);
    // A run that fails prints no summary, not even a partial one.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "nettoyer: " + source.string() +
                              ": unpacking failed: the decompressed size of 2147483648 bytes is 2^31 or more\n");
    // The earlier run's text is neither loaded nor touched by a run that
    // failed; nothing of this run's stays.
    EXPECT_EQ(read_file(source.string() + ".decompress.txt"), R"({"windows":[]})");
    for (const char* suffix : {".decompress.delete.txt", ".compress.txt"}) {
        // symlink_status does not follow links, so even a link pointing nowhere at this name would
        // count as a file left behind.
        EXPECT_FALSE(fs::exists(fs::symlink_status(source.string() + suffix))) << suffix;
    }
}

// The help of the tool and of each command fits 80 columns: a synopsis
// too long for one line goes on over indented lines, and each option is a
// line of its own with what it does.
TEST_F(CliTest, VersionAndHelp) {
    ToolRun result = run("nettoyer --version");
    EXPECT_EQ(result.status, 0);
    // regex_match must cover the whole output, so anything before or after the one version line
    // fails.
    EXPECT_TRUE(std::regex_match(result.out, std::regex("nettoyer [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << result.out;

    // The help's lines with the indented lines that continue them joined.
    const auto joined = [](const std::string& help) { return std::regex_replace(help, std::regex("\n {7,}"), " "); };
    const auto every_line_fits = [](const std::string& help) {
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            // Counts bytes without the line end, so a line may have at most 79.
            EXPECT_LE(line.size(), 79u) << line;
        }
    };
    result = run("nettoyer --help");
    EXPECT_EQ(result.status, 0);
    every_line_fits(result.out);
    // Searched for in the joined text, so these hold wherever the help breaks its lines, as long
    // as it breaks at a space. An "or:" line is indented by only 3 spaces and therefore stays a
    // line of its own.
    for (const char* usage : {"nettoyer unpack [--max-size N[K|M|G]] [FILE...] [-o OUT [-f]]",
                              "nettoyer pack [FILE] [-o OUT] [-f]",
                              "nettoyer clean [--in-place [--force] [--backup=simple|numbered [--keep N]]] [--dry-run [--json]] "
                              "[--max-size N[K|M|G]] FILE...",
                              "nettoyer info [--json] [--max-size N[K|M|G]] FILE...",
                              "nettoyer profiles [--names|--json] [--browser NAME]",
                              "nettoyer clean --profile NAME|DIR [--browser NAME] [--in-place [--force] [--backup=simple|numbered [--keep N]]] "
                              "[--dry-run [--json]] [--all-session-files] [--max-size N[K|M|G]]",
                              "nettoyer info --profile NAME|DIR [--browser NAME] [--json] [--max-size N[K|M|G]]"}) {
        EXPECT_NE(joined(result.out).find(usage), std::string::npos) << usage;
    }
    // Unlike the usages above, these are compared with their line breaks, which pins where a long
    // synopsis wraps and how far its next line is indented.
    const struct {
        const char* command;
        const char* starts;  // the synopsis, up to the blank line after it
        const char* option;  // one of its option lines
    } helps[] = {
        {"unpack", "usage: nettoyer unpack [--max-size N[K|M|G]] [FILE...] [-o OUT [-f]]\n\n",
         "\n  -o, --output=OUT        write to OUT (- for standard output), which must not\n"
         "                          exist\n"},
        {"clean", "usage: nettoyer clean [--in-place [--force] [--backup=simple|numbered\n"
                  "       [--keep N]]] [--dry-run [--json]] [--max-size N[K|M|G]] FILE...\n"
                  "   or: nettoyer clean --profile",
         "\n  --backup=simple|numbered\n                          simple: replace FILE.bak"},
        {"restore", "usage: nettoyer restore [--from N|--list [--json]] FILE\n   or: nettoyer restore --profile NAME|DIR",
         "\n  --from=N                restore from FILE.bak.N rather than FILE.bak\n"},
        {"json", "usage: nettoyer json", "\n  -q, --quiet             say nothing but errors\n"},
        {"start", "usage: nettoyer start [--profile NAME|DIR] [--browser NAME]\n       [--program NAME|PATH]",
         "\n  --program=NAME|PATH     start this program"},
    };
    for (const auto& help : helps) {
        SCOPED_TRACE(help.command);
        result = run(std::string("nettoyer ") + help.command + " --help");
        EXPECT_EQ(result.status, 0);
        // rfind from position 0 can match only at the very start, so this asks whether the output
        // begins with the synopsis.
        EXPECT_EQ(result.out.rfind(help.starts, 0), 0u) << result.out;
        EXPECT_NE(result.out.find(help.option), std::string::npos) << result.out;
        every_line_fits(result.out);
    }
    // Every option of every command says what it does: its line goes on
    // past its names, or the next line holds what it does.
    for (const char* command : {"profiles", "clean", "info", "unpack", "pack", "json", "restore", "start", "desktop-entry"}) {
        SCOPED_TRACE(command);
        result = run(std::string("nettoyer ") + command + " --help");
        // Starts at the word "Options:". If the heading were missing, npos + 1 would wrap to 0 and
        // the whole help would be searched.
        const std::string options = result.out.substr(result.out.find("\nOptions:\n") + 1);
        // Matches the fault: a line with nothing but option names whose next line is not text
        // indented by exactly 26 spaces. "--backup=simple|numbered" alone on its line passes
        // because its description follows at that indent, while an option followed directly by the
        // next option would be caught.
        EXPECT_FALSE(std::regex_search(options, std::regex("\n  -[^ \n]*(, -[^ \n]*)?\n(?! {26}[^ ])")))
            << options;
    }
}

}  // namespace
}  // namespace nettoyer
