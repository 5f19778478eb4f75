/*
 * Checks that an open FileStream keeps its file from being opened or truncated through another
 * handle, that failures carry the full path and the system's text, and that reading, writing and
 * seeking share one position. The lock tests run the same steps against different holders, a
 * foreign lock among them. The failure tests compare whole messages, so a change of wording in the
 * error classes shows up here.
 */
#include "platform/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Error.h"
#include "tests/support/ForeignLock.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

using test_support::ForeignLock;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The shared_ptr<void> keeps the deleter of the real object, so resetting it closes the stream or
// drops the foreign lock without the test knowing which it has.
struct Holder {
    const char* what;
    std::function<std::shared_ptr<void>(const std::filesystem::path&)> hold;
};

const Holder kHolders[] = {
    {"a read stream", [](const auto& path) { return std::shared_ptr<void>(FileStream::open_read(path.u16string())); }},
    {"a created stream",
     [](const auto& path) {
         std::shared_ptr<FileStream> file = FileStream::create(path.u16string());
         // Creating the file emptied it, so the same eight bytes are put back and the check for
         // unchanged contents holds for this holder too.
         file->Write("contents", 8);
         return std::shared_ptr<void>(file);
     }},
    {"another program's lock", [](const auto& path) { return std::shared_ptr<void>(std::make_shared<ForeignLock>(path)); }},
};

TEST(FileStreamTest, HeldFileCannotBeOpenedNorTruncatedUntilReleased) {
    for (const Holder& holder : kHolders) {
        SCOPED_TRACE(holder.what);
        TempDir dir;
        const auto path = dir / "held";
        write_file(path, "contents");
        std::shared_ptr<void> held = holder.hold(path);

        EXPECT_THROW(FileStream::open_read(path.u16string()), FileOpenError);
        EXPECT_THROW(FileStream::create(path.u16string()), FileCreateError);
        // Fails if create truncates before it finds the file held: the refusal has to come first,
        // or the holder's data is lost.
        EXPECT_EQ(read_file(path), "contents");

        held.reset();
        // The stream returned here is a temporary that ends with its statement, so it does not
        // hold the file against the create that follows.
        EXPECT_NO_THROW(FileStream::open_read(path.u16string()));
        EXPECT_NO_THROW(FileStream::create(path.u16string()));
        EXPECT_EQ(read_file(path), "");
    }
}

TEST(FileStreamTest, LockedFileMessageSaysItIsHeld) {
    TempDir dir;
    const auto path = dir / "held";
    write_file(path, "x");
    ForeignLock lock(path);
    try {
        FileStream::open_read(path.u16string());
        FAIL() << "the open succeeded";
    } catch (const FileOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path.string() +
                                             "\": Resource temporarily unavailable (held open by another handle)");
    }
}

struct OpenFailure {
    const char* what;
    std::u16string name;  // inside the temporary directory
    bool create;
    // The name as the message shows it: in UTF-8, with a NUL written as the two characters \0.
    std::string expected_name;
    const char* system_text;
};

TEST(FileStreamTest, OpenAndCreateFailuresNameTheFullPath) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    // In the last entry a system call would stop at the NUL and see "sub", an existing folder;
    // "Invalid argument" shows that the name is refused as a whole.
    const OpenFailure failures[] = {
        {"missing file", u"missing", false, "missing", "No such file or directory"},
        {"missing directory", u"nowhere/file", true, "nowhere/file", "No such file or directory"},
        {"directory created", u"sub", true, "sub", "Is a directory"},
        {"non-ASCII name", u"caf\u00e9", false, "caf\xc3\xa9", "No such file or directory"},
        {"embedded NUL", std::u16string(u"sub\0x", 5), false, "sub\\0x", "Invalid argument"},
    };
    for (const OpenFailure& failure : failures) {
        SCOPED_TRACE(failure.what);
        const std::u16string path = dir.path().u16string() + u"/" + failure.name;
        const std::string expected = std::string("Cannot ") + (failure.create ? "create" : "open") + " file \"" +
                                     dir.path().string() + "/" + failure.expected_name + "\": " + failure.system_text;
        try {
            if (failure.create) {
                FileStream::create(path);
            } else {
                FileStream::open_read(path);
            }
            FAIL() << "no error";
        } catch (const FileCreateError& e) {
            // Both error types are caught in each case, so a failed create reported as a failed
            // open, or the reverse, is noticed.
            EXPECT_TRUE(failure.create);
            EXPECT_EQ(std::string(e.what()), expected);
        } catch (const FileOpenError& e) {
            EXPECT_FALSE(failure.create);
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

TEST(FileStreamTest, WriteToFullDeviceRaisesInOutError) {
    // On Linux /dev/full opens normally and fails writes with "no space left", so the error has to
    // come out of Write and not out of create.
    const std::unique_ptr<FileStream> full = FileStream::create(u"/dev/full");
    try {
        full->Write("x", 1);
        FAIL() << "the write succeeded";
    } catch (const InOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file \"/dev/full\": No space left on device");
    }
}

TEST(FileStreamTest, ReadsWritesAndSeeksLikeAStream) {
    TempDir dir;
    const std::unique_ptr<FileStream> file = FileStream::create((dir / "f").u16string());
    file->Write("hello world", 11);
    EXPECT_EQ(file->Size(), 11);
    EXPECT_EQ(file->Position(), 11);
    file->Seek(6);
    char word[8] = {};
    // Offset 6 is the "w", and 5 of the 11 bytes remain, so a request for 8 comes back short. The
    // zeroed array supplies the terminator that the string comparison below needs.
    EXPECT_EQ(file->Read(word, sizeof word), 5u);
    EXPECT_STREQ(word, "world");
    // At the end of the file a read returns 0 and does not throw.
    EXPECT_EQ(file->Read(word, sizeof word), 0u);
    file->flush();
}

}  // namespace
}  // namespace nettoyer
