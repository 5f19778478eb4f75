// Sessions of every size the container holds, and files that claim more
// or less than they hold, as a user meets them through the tool: a large
// session is cleaned, --max-size refuses it, a file sparse to 10 GB behind
// a small header is answered in bounded time and memory, memory that runs
// out is named with the file, and a clean of a profile that fails leaves
// its folder exactly as it was.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "container/MozLz4.h"
#include "session/CleaningRun.h"
#include "tests/support/GeneratedSession.h"
#include "tests/support/ImmutableFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::read_file;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

const std::string kSession = R"({"windows":[{"tabs":[{"pinned":true,"id":1},{"id":2}]}],"version":1})";

// Every entry under `folder`, by path, with its mode, owner and size, and
// the bytes of a file that is not sparse to gigabytes.
std::map<std::string, std::string> tree(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::string state = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " +
                            std::to_string(info.st_size) + " ";
        if (S_ISREG(info.st_mode) && info.st_size < (1 << 30)) state += read_file(entry.path());
        entries[fs::relative(entry.path(), folder).string()] = state;
    }
    return entries;
}

// A run of the tool in a process of its own, and the peak resident memory
// of what it ran there.
struct MeasuredRun {
    ToolRun result;
    long peak_kib;
};

class SessionSizesTest : public ::testing::Test {
protected:
    // The tool in a home holding one profile "p", under `limits` (shell
    // ulimit commands, run first).
    ToolRun run(const std::string& arguments, const std::string& limits = "") const {
        return test_support::run_tool(scratch_.path(), limits + "export HOME=" + quoted(home_) +
                                                           "; unset XDG_CONFIG_HOME APPDATA; nettoyer " + arguments);
    }

    MeasuredRun measured(const std::string& arguments, const std::string& limits) const {
        int report[2];
        if (::pipe(report) != 0) throw std::runtime_error("pipe failed");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            const ToolRun result = run(arguments, limits);
            rusage usage{};
            ::getrusage(RUSAGE_CHILDREN, &usage);
            const long numbers[2] = {result.status, usage.ru_maxrss};
            ::write(report[1], numbers, sizeof numbers);
            ::_exit(0);
        }
        ::close(report[1]);
        long numbers[2] = {-1, -1};
        const ssize_t got = ::read(report[0], numbers, sizeof numbers);
        ::close(report[0]);
        ::waitpid(child, nullptr, 0);
        if (got != sizeof numbers) throw std::runtime_error("the measured run did not report");
        return {{static_cast<int>(numbers[0]), read_file(scratch_ / "stdout"), read_file(scratch_ / "stderr")},
                numbers[1]};
    }

    void SetUp() override {
        fs::create_directories(profile_);
        write_file(root_ / "profiles.ini", "[Profile0]\nName=p\nIsRelative=1\nPath=p\nDefault=1\n");
    }

    // The session the browser reads next.
    fs::path session() const { return profile_ / "sessionstore.jsonlz4"; }

    TempDir dir_;
    TempDir scratch_;
    const fs::path home_ = dir_ / "home";
    const fs::path root_ = home_ / ".mozilla" / "firefox";
    const fs::path profile_ = root_ / "p";
};


TEST_F(SessionSizesTest, ATwentyMebibyteSessionIsCleanedUnlessMaxSizeSaysLess) {
    const std::string text = test_support::generated_session("20MiB", 7);
    ASSERT_EQ(text.size(), 20u << 20);
    const std::string container = pack_container(text);
    const fs::path plain = dir_ / "s.mozlz4";
    write_file(plain, container);
    write_file(session(), container);

    ToolRun result = run("clean --max-size 10M " + quoted(plain));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "nettoyer: " + plain.string() +
                              ": loading the unpacked text failed: the unpacked text is over 10,485,760 bytes "
                              "(--max-size)\n");
    EXPECT_FALSE(fs::exists(plain.string() + ".decompress.txt"));
    const auto before = tree(profile_);
    result = run("clean --profile p --in-place --max-size 20971519");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("the unpacked text is over 20,971,519 bytes (--max-size)"), std::string::npos)
        << result.err;
    EXPECT_EQ(tree(profile_), before);

    result = run("clean " + quoted(plain));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(plain.string() + ".decompress.txt"), text);
    const std::string cleaned = read_file(plain.string() + ".decompress.delete.txt");
    EXPECT_EQ(unpack_container(read_file(plain.string() + ".compress.txt")), cleaned);

    result = run("clean --profile p --in-place --max-size 20M");
    ASSERT_EQ(result.status, 0) << result.err;
    // In place, the browser's form of the same session.
    RunSettings browser;
    browser.rules = &kBrowserRules;
    browser.products = Products::InHand;
    browser.text_limit = text.size();
    const RunOutcome in_place = clean_moz_file(plain.u16string(), browser);
    ASSERT_EQ(in_place.step, RunStep::Complete);
    EXPECT_EQ(read_file(session()), in_place.packed);
    EXPECT_EQ(read_file(session().string() + ".bak"), container);
}

// The sanitizer reserves more address space than any ulimit -v lets by.
#ifndef __SANITIZE_ADDRESS__
// A 12-byte header whose size field says `size`.
std::string header_saying(std::uint32_t size) {
    std::string header("mozLz40\0", 8);
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    return header;
}

TEST_F(SessionSizesTest, AFileSparseTo10GBBehindASmallHeaderIsAnsweredInBoundedMemory) {
    write_file(session(), header_saying(3000));
    fs::resize_file(session(), std::uintmax_t{10} << 30);
    const auto before = tree(profile_);
    const std::string memory_cap = "ulimit -v 1048576; cd " + quoted(root_) + "; ";
    const char* const kDamaged = "sessionstore.jsonlz4 cannot be read: the LZ4 block is damaged (longer than its size "
                                 "field allows)";
    const struct {
        const char* arguments;
        int status;
        const char* says;
    } cases[] = {
        {"profiles", 0, kDamaged},
        {"info --profile p", 1, kDamaged},
        {"clean --profile p", 1, kDamaged},
        {"clean --profile p --in-place", 1, kDamaged},
        {"info p/sessionstore.jsonlz4", 1, "the most a mozLz4 file whose size field says 3000 bytes can hold"},
        {"clean p/sessionstore.jsonlz4", 1,
         "unpacking failed: more than 3039 bytes, the most a mozLz4 file whose size field says 3000 bytes can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const MeasuredRun measured_run = measured(c.arguments, memory_cap);
        EXPECT_EQ(measured_run.result.status, c.status) << measured_run.result.err;
        EXPECT_NE((measured_run.result.out + measured_run.result.err).find(c.says), std::string::npos)
            << measured_run.result.out << measured_run.result.err;
        EXPECT_LT(measured_run.peak_kib, 64 * 1024);
        if (std::string(c.arguments).find(".jsonlz4") == std::string::npos) {
            EXPECT_EQ(tree(profile_), before);
        }
    }
}

// A size field that allows a file of almost 2 GB, and a file that large:
// the read cannot have the memory, and says so with the file.
TEST_F(SessionSizesTest, MemoryThatRunsOutIsNamedWithTheFile) {
    const fs::path file = dir_ / "large.mozlz4";
    write_file(file, header_saying(0x7E000000));
    fs::resize_file(file, std::uintmax_t{0x7E000000});
    for (const std::string command : {"clean ", "info ", "unpack -o /dev/null "}) {
        SCOPED_TRACE(command);
        const ToolRun result = run(command + quoted(file), "ulimit -v 262144; ");
        EXPECT_EQ(result.status, 1);
        const std::string step = command == "clean " ? "reading the source failed: " : "";
        EXPECT_EQ(result.err, "nettoyer: " + file.string() + ": " + step + "out of memory after reading 12 bytes\n");
    }
}

// A limit that a clean fits within, with room to spare: the allocator's
// preparation for short work must not make a small block fail under it.
TEST_F(SessionSizesTest, ACleanThatFitsAMemoryLimitCompletesUnderIt) {
    const fs::path file = dir_ / "s.mozlz4";
    write_file(file, pack_container(test_support::generated_session("5MiB", 7)));
    for (const std::string command : {"clean ", "info ", "clean --in-place "}) {
        SCOPED_TRACE(command);
        const ToolRun result = run(command + quoted(file), "ulimit -v 65536; ");
        EXPECT_EQ(result.status, 0) << result.err;
    }
}
#endif

// Each way a clean of a profile can fail leaves its folder as it found it:
// no unpacked text, no temporary, nothing changed.
TEST_F(SessionSizesTest, AProfileCleanThatFailsLeavesTheFolderAsItWas) {
    const std::string good = pack_container(kSession);
    std::string wrong_magic = good;
    wrong_magic[0] = 'X';
    const struct {
        const char* what;
        std::string session;
        bool immutable;
    } cases[] = {
        {"a wrong magic", wrong_magic, false},
        {"a damaged block", good + "x", false},
        {"text that is no JSON", pack_container(R"({"windows":[)"), false},
        {"a pinned that is no boolean", pack_container(R"({"windows":[{"tabs":[{"pinned":"yes"}]}]})"), false},
        {"a folder that takes no new file", good, true},
    };
    for (const auto& c : cases) {
        for (const char* options : {"", " --in-place"}) {
            SCOPED_TRACE(std::string(c.what) + options);
            if (c.session == wrong_magic && *options == '\0') continue;  // no failure: a warning
            write_file(session(), c.session);
            write_file(session().string() + ".bak", "the state before an earlier clean");
            const auto before = tree(profile_);
            std::optional<test_support::ImmutableFolder> folder;
            if (c.immutable && !folder.emplace(profile_).set()) {
                std::puts("skipped: cannot make the folder immutable here");
                continue;
            }
            const ToolRun result = run(std::string("clean --profile p") + options);
            EXPECT_EQ(result.status, 1) << result.out;
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
            EXPECT_EQ(tree(profile_), before) << result.err;
        }
    }
}

}  // namespace
}  // namespace nettoyer
