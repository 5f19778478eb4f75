/*
 * Exercises the file calls on real entries in a temporary folder, with /proc and /dev/full for
 * conditions an ordinary file can't produce. gtest builds the fixture anew for each test, so a
 * test may delete or overwrite what SetUp made. path() spells an entry as the UTF-16 string the
 * calls take, while dir_ / name reaches the same entry through the standard library or the test
 * helpers, which gives a second view of what a call did.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/Error.h"
#include "platform/FileStream.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WholeFileWrite.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_whole_file;
using test_support::write_file;

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(dir_ / "file", "12345");
        fs::create_directory(dir_ / "dir");
        fs::create_symlink(dir_ / "file", dir_ / "link-to-file");
        fs::create_directory_symlink(dir_ / "dir", dir_ / "link-to-dir");
        // Nothing creates "gone": making a symbolic link does not look for its target, so this
        // link leads nowhere.
        fs::create_symlink(dir_ / "gone", dir_ / "dangling");
    }
    std::u16string path(const std::u16string& name) const { return dir_.path().u16string() + u"/" + name; }

    TempDir dir_;
};

TEST_F(FileSystemTest, OnlyRegularFilesExistLinksFollowed) {
    const struct {
        std::u16string path;
        bool exists;
    } cases[] = {
        {path(u"file"), true},
        {path(u"link-to-file"), true},
        {path(u"missing"), false},
        {path(u"dir"), false},
        {path(u"link-to-dir"), false},
        {path(u"dangling"), false},
        {u"", false},
        // The system would read the part before the NUL, which is a file.
        {path(u"file") + u'\0' + u"x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fs::path(c.path).string());
        EXPECT_EQ(file_exists(c.path), c.exists);
    }
}

TEST_F(FileSystemTest, SizeComesFromTheAttributes) {
    EXPECT_EQ(file_size(path(u"file")), 5);
    // The link reports 5, the length of the "12345" behind it, not that of the link's own text.
    EXPECT_EQ(file_size(path(u"link-to-file")), 5);
    // No value rather than 0, so a missing file can be told from an empty one.
    EXPECT_EQ(file_size(path(u"missing")), std::nullopt);
}

TEST_F(FileSystemTest, DeleteRemovesTheFileAndIgnoresAMissingOne) {
    delete_file(path(u"file"));
    EXPECT_FALSE(fs::exists(dir_ / "file"));
    // Nothing is compared here: an exception escaping the second call would fail the test.
    delete_file(path(u"file"));
}

TEST_F(FileSystemTest, WholeFileRoundTripReplacesLongerContents) {
    // 204807 bytes, an odd number, so reading in blocks of an even size ends with a short one.
    std::string bytes(200 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, a prime, so two swapped blocks of 4096 bytes, for
    // example, would not compare equal.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
    write_whole_file(path(u"big"), bytes);
    EXPECT_EQ(read_whole_file(path(u"big")).bytes(), bytes);

    // If the old contents were not cut off, "short" would be followed by the tail of the earlier
    // bytes.
    write_whole_file(path(u"big"), "short");
    EXPECT_EQ(read_file(dir_ / "big"), "short");
}

TEST_F(FileSystemTest, ReadIsNotLimitedToTheReportedSize) {
    // Files of /proc report a size of 0 and still have contents.
    EXPECT_NE(read_whole_file(u"/proc/self/status").bytes().find("Name:"), std::string::npos);
}

TEST_F(FileSystemTest, WholeFileReadFailures) {
    // Must stay open while the next line runs: the refusal expected there comes from this stream,
    // as the file itself is readable.
    const std::unique_ptr<FileStream> held = FileStream::open_read(path(u"file"));
    EXPECT_THROW(read_whole_file(path(u"file")), FileOpenError);
    EXPECT_THROW(read_whole_file(path(u"missing")), FileOpenError);
    // Linux opens a folder for reading and fails the read itself, hence a different error from the
    // two above.
    EXPECT_THROW(read_whole_file(path(u"dir")), InOutError);
}

// A FIFO would block the open until a writer came; it fails at once.
TEST_F(FileSystemTest, ARegularFileReadTakesNoLinkFifoOrFolder) {
    // Asserted, because without the FIFO its round in the loop would pass merely as a missing
    // name.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(read_regular_file(path(u"file")).take_bytes(), "12345");
    for (const std::u16string name : {u"link-to-file", u"dangling", u"fifo", u"dir", u"missing"}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_THROW(read_regular_file(path(name)), FileOpenError);
    }
}

// Compared block by block: a difference in the last byte of a later block
// counts as much as one in the first; one file under two names is equal
// without being opened twice; the other name is never taken through a
// link.
TEST_F(FileSystemTest, SameBytesComparesWholeContentsInBlocks) {
    const std::string big(200000, 'x');
    const struct {
        const char* what;
        std::string file;
        std::string other;
        bool same;
    } cases[] = {
        {"both empty", "", "", true},
        {"equal, several blocks", big, big, true},
        {"the last byte differs", big, big.substr(0, big.size() - 1) + "y", false},
        {"the first byte differs", big, "y" + big.substr(1), false},
        {"one byte longer", big, big + "x", false},
        {"one byte shorter", big, big.substr(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round overwrites both files, so after the loop they hold the last row: 200000 and
        // 199999 times x.
        write_file(dir_ / "a", c.file);
        write_file(dir_ / "b", c.other);
        EXPECT_EQ(same_bytes(path(u"a"), path(u"b")), c.same);
    }
    fs::create_hard_link(dir_ / "a", dir_ / "a2");
    EXPECT_TRUE(same_file(path(u"a"), path(u"a2")));
    EXPECT_FALSE(same_file(path(u"a"), path(u"b")));
    EXPECT_TRUE(same_bytes(path(u"a"), path(u"a2")));
    EXPECT_THROW(same_bytes(path(u"file"), path(u"dangling")), FileOpenError);
    EXPECT_THROW(same_bytes(path(u"file"), path(u"dir")), FileOpenError);
    fs::create_symlink(dir_ / "a", dir_ / "link-to-a");
    // Refused although the link leads to the very file it is compared with.
    EXPECT_THROW(same_bytes(path(u"a"), path(u"link-to-a")), FileOpenError);
}

TEST_F(FileSystemTest, WholeFileWriteFailures) {
    const std::unique_ptr<FileStream> held = FileStream::open_read(path(u"file"));
    EXPECT_THROW(write_whole_file(path(u"file"), "new"), FileCreateError);
    // The refused write must fail before it truncates anything.
    EXPECT_EQ(read_file(dir_ / "file"), "12345");
    // /dev/full opens normally and fails each write as if the disk were full, so the error is one
    // of writing, not of creating.
    EXPECT_THROW(write_whole_file(u"/dev/full", "x"), InOutError);
}

TEST_F(FileSystemTest, ReplaceSwapsWholeContentsAndLeavesNoTemporary) {
    write_whole_file(path(u"target"), "old and longer contents");
    replace_file(path(u"target"), "new");
    EXPECT_EQ(read_whole_file(path(u"target")).bytes(), "new");

    std::filesystem::create_directory(std::filesystem::path(path(u"dir")));
    EXPECT_THROW(replace_file(path(u"dir"), "x"), FileCreateError);
    EXPECT_THROW(replace_file(path(u"missing/target"), "x"), FileCreateError);

    // Runs after the two failed replaces as well, so a temporary left in this folder by either
    // would be found. rfind with position 0 returns 0 only for a name that starts with the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".nettoyer-", 0), 0u) << entry.path();
}

}  // namespace
}  // namespace nettoyer
