// The export as a host calls it: a path as UTF-16LE bytes and a byte count,
// and nothing to learn but the files left beside the source.
#include "export/nettoyer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "container/MozLz4.h"
#include "tests/support/ContainerBytes.h"
#include "tests/support/StdoutRedirect.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The unpack step should reproduce this byte for byte, so tests compare the ".decompress.txt"
// sibling with it directly.
const std::string kText = R"({"version":["session",1],"windows":[]})";

// Splits each unit by arithmetic, low byte first, so the result does not depend on the machine's
// byte order: U+00E9 becomes E9 00. Surrogate pairs pass through as two units.
std::vector<unsigned char> utf16le(const std::u16string& path) {
    std::vector<unsigned char> bytes;
    for (const char16_t unit : path) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    return bytes;
}

void call_export(const std::u16string& path) {
    const std::vector<unsigned char> bytes = utf16le(path);
    // The length is in bytes, twice the number of UTF-16 units, and no terminator is passed.
    nettoyer_moz_file(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// gtest builds a new fixture for each test, so every test starts with a folder of its own that
// holds just the packed source.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override { write_file(source_, source_bytes_); }

    // Lists bare names of whatever is in the folder, so a leftover temporary file shows up as well
    // as an unwanted sibling.
    std::set<fs::path> entries() const {
        std::set<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) names.insert(entry.path().filename());
        return names;
    }
    static fs::path sibling(const fs::path& path) { return path.string() + ".decompress.txt"; }

    // Must stay declared before source_, whose initializer uses it; members are initialized in
    // declaration order.
    TempDir dir_;
    const fs::path source_ = dir_ / "session.mozlz4";
    const std::string source_bytes_ = pack_container(kText);
};

TEST_F(ExportTest, ShortOrNegativeLengthIsTheEmptyPath) {
    const std::vector<unsigned char> bytes = utf16le(source_.u16string());
    // The bytes spell a real source throughout, so only the length can make the path empty. A
    // length of 1 holds no whole UTF-16 unit.
    for (const std::int32_t length : {0, 1, -1, -2, INT_MIN}) {
        SCOPED_TRACE(length);
        nettoyer_moz_file(bytes.data(), length);
        EXPECT_EQ(entries(), std::set<fs::path>{source_.filename()});
    }
    // The reverse case: a plausible length with no bytes behind it.
    nettoyer_moz_file(nullptr, 100);
    EXPECT_EQ(entries(), std::set<fs::path>{source_.filename()});
}

TEST_F(ExportTest, OddLengthLeavesTheLastByteUnused) {
    const std::u16string path = source_.u16string();
    // The bytes start at an odd address, as a host may well pass them.
    std::vector<unsigned char> bytes = utf16le(path + u"X");
    // Pushes the path to index 1. Vector storage starts at an aligned address, so data() + 1 is
    // odd and unfit for direct reads as char16_t.
    bytes.insert(bytes.begin(), 0);
    // Covers the whole path plus the low byte of the X. Were that byte used, the path would name a
    // file ending in "mozlz4X", which does not exist.
    nettoyer_moz_file(bytes.data() + 1, static_cast<std::int32_t>(2 * path.size() + 1));
    EXPECT_EQ(read_file(sibling(source_)), kText);
    const std::string source_name = source_.filename().string();
    for (const fs::path& name : entries()) {
        // The dot matters: it rejects names such as "session.mozlz4X.decompress.txt", which a bare
        // prefix test would let through.
        EXPECT_TRUE(name == source_name || name.string().starts_with(source_name + ".")) << name;
    }
}

TEST_F(ExportTest, DirectoryOrMissingPathWritesNothing) {
    fs::create_directory(dir_ / "dir.mozlz4");
    for (const char* name : {"dir.mozlz4", "missing.mozlz4"}) {
        SCOPED_TRACE(name);
        call_export((dir_ / name).u16string());
        EXPECT_FALSE(fs::exists(sibling(dir_ / name)));
    }
    // The source and the directory made above; anything further was written by the calls.
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(ExportTest, SourceHeldByAnotherOpenWritesNothing) {
    const int fd = ::open(source_.c_str(), O_RDONLY);
    // flock locks belong to the open file description, so this one conflicts with the export's own
    // open even within the same process. It has to be held until the call returns, and close then
    // releases it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    call_export(source_.u16string());
    ::close(fd);
    EXPECT_EQ(entries(), std::set<fs::path>{source_.filename()});
}

TEST_F(ExportTest, SiblingIsTheWholePathWithTheSuffix) {
    // The suffix is added to the full name, never swapped for an extension: "a.b.c." gives
    // "a.b.c..decompress.txt". Names without an extension or with non-ASCII letters follow the
    // same rule.
    for (const char8_t* name : {u8"saved.mozlz4", u8"previous", u8"before-update.mozlz4-20240101", u8"a.b.c.", u8"séance"}) {
        const fs::path path = dir_ / name;
        SCOPED_TRACE(path.string());
        write_file(path, source_bytes_);
        call_export(path.u16string());
        EXPECT_EQ(read_file(sibling(path)), kText);
    }
}

TEST_F(ExportTest, SecondRunReplacesTheSiblingAndKeepsTheSource) {
    call_export(source_.u16string());
    // Far longer than kText, so writing over the old file without truncating or replacing it would
    // leave a tail of z.
    write_file(sibling(source_), std::string(10000, 'z'));
    call_export(source_.u16string());
    EXPECT_EQ(read_file(sibling(source_)), kText);
    EXPECT_EQ(read_file(source_), source_bytes_);
}

// A size field no buffer can be had for: the diagnostic line on standard
// output at the unpack stage, and the run goes on with whatever text an
// earlier run left; with no standard output to write it on, the run ends.
TEST_F(ExportTest, AnUnobtainableOutputIsTheDiagnosticLineOnStandardOutput) {
    const struct {
        const char* what;
        bool earlier_text;
        bool standard_output;
        const char* printed;
        bool cleaned;
    } cases[] = {
        {"no earlier text", false, true,
         "Could not create destination memory: the decompressed size of 2147483648 bytes is 2^31 or more\r\n", false},
        {"an earlier text", true, true,
         "Could not create destination memory: the decompressed size of 2147483648 bytes is 2^31 or more\r\n", true},
        {"an earlier text and no standard output", true, false, "", false},
    };
    // Only the size field changes, to 2^31; the block behind it is still sound, so the refusal
    // rests on the field alone.
    write_file(source_, test_support::with_size_field(source_bytes_, 0x80000000));
    const fs::path cleaned = source_.string() + ".decompress.delete.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one folder, and the second leaves a cleaned text that would otherwise
        // make the third fail.
        fs::remove(cleaned);
        fs::remove(sibling(source_));
        if (c.earlier_text) write_file(sibling(source_), kText);
        test_support::StdoutRedirect out = c.standard_output ? test_support::StdoutRedirect::to_pipe()
                                                             : test_support::StdoutRedirect::closed();
        call_export(source_.u16string());
        EXPECT_EQ(out.captured(), c.printed);
        // The refused unpack neither creates the text nor removes an earlier one.
        EXPECT_EQ(fs::exists(sibling(source_)), c.earlier_text);
        EXPECT_EQ(fs::exists(cleaned), c.cleaned);
    }
}

// Without the cut at the NUL, the system would read every sibling path as
// the source's own.
TEST_F(ExportTest, PathWithANulNeverWritesTheSource) {
    const std::u16string path = source_.u16string();
    // Both arguments cut at the NUL name the source itself. The NUL is appended as a character
    // because a literal holding only a NUL would add nothing.
    for (const std::u16string& argument : {path + u'\0', path + u'\0' + u".decompress.txt"}) {
        // Removed so that each argument has to produce the sibling anew, not pass on the one left
        // by the argument before.
        fs::remove(sibling(source_));
        call_export(argument);
        EXPECT_EQ(read_file(source_), source_bytes_);
        EXPECT_EQ(read_file(sibling(source_)), kText);
    }
}

}  // namespace
}  // namespace nettoyer
