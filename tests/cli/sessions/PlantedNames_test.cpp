// Whatever stands at a name the run composed (a symbolic link, a hard link
// or a FIFO at one of the three sibling names) is replaced, never opened:
// what it leads to keeps its bytes and the run does not hang. The tool runs
// as a child with a deadline, so that a regression fails instead of
// blocking the suite.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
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

const std::string kSession = R"({"windows":[{"tabs":[{"pinned":true,"id":1},{"id":2}]}],"version":1})";
constexpr std::array<const char*, 3> kSuffixes = {".decompress.txt", ".decompress.delete.txt", ".compress.txt"};
// What `timeout` answers when the deadline passed.
constexpr int kTimedOut = 124;

enum class Plant { SymbolicLink, HardLink, Fifo };

void plant(Plant kind, const fs::path& at, const fs::path& victim) {
    switch (kind) {
        case Plant::SymbolicLink: fs::create_symlink(victim, at); break;
        case Plant::HardLink: fs::create_hard_link(victim, at); break;
        case Plant::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
    }
}

TEST(PlantedNamesTest, ASiblingNameIsReplacedAndWhatItLeadsToIsUntouched) {
    const struct {
        const char* what;
        Plant kind;
    } kinds[] = {{"a symbolic link", Plant::SymbolicLink}, {"a hard link", Plant::HardLink}, {"a FIFO", Plant::Fifo}};
    for (const auto& kind : kinds) {
        for (const char* suffix : kSuffixes) {
            SCOPED_TRACE(std::string(kind.what) + " at " + suffix);
            TempDir dir;
            const fs::path source = dir / "s.mozlz4";
            const fs::path victim = dir / "victim";
            write_file(source, pack_container(kSession));
            write_file(victim, "the victim's bytes");
            plant(kind.kind, source.string() + suffix, victim);

            const ToolRun result =
                run_tool(dir.path(), "timeout 20 \"$NETTOYER_TOOL\" clean " + quoted(source) + " >/dev/null");
            ASSERT_NE(result.status, kTimedOut) << "the run hung on the planted name";
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(read_file(victim), "the victim's bytes");
            for (const char* written : kSuffixes) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(source.string() + written))) << written;
            }
            EXPECT_EQ(unpack_container(read_file(source.string() + ".compress.txt")),
                      read_file(source.string() + ".decompress.delete.txt"));
        }
    }
}

}  // namespace
}  // namespace nettoyer
