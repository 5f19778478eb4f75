/*
 * Checks the load and save functions against real files in temporary directories and against
 * in-memory ByteBuffer streams. A load is judged by generating compact text from the tree it
 * returns, a save by the bytes it leaves behind. Two outcomes are kept apart throughout: a
 * missing, oversized or unparsable input gives no tree, while a file that is there but cannot be
 * opened, or a target that cannot be created or written, raises. Each test prepares its own
 * inputs, so the tests can run in any order.
 */
#include "json/JsonStreamed.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "json/uSxJSON.h"
#include "platform/ByteBuffer.h"
#include "platform/Error.h"
#include "platform/FileStream.h"
#include "tests/support/ForeignLock.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

using test_support::ForeignLock;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

std::u16string wide(const std::filesystem::path& path) { return path.u16string(); }

std::string compact(const std::unique_ptr<TsxJSONbase>& tree) {
    return tree == nullptr ? "(no tree)" : TsxJSON::GenerateText(tree.get());
}

// The bytes of `text` as UTF-16LE.
std::string utf16le(const std::u16string& text) {
    std::string bytes;
    // Works by code unit, not by character: U+00E9 gives E9 00, a surrogate pair gives four bytes,
    // and an unpaired surrogate passes through unchanged, which the stream test relies on.
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

TEST(LoadFromFile, SizeLimitIsTestedBeforeOpening) {
    TempDir dir;
    // Three bytes of [1] and kMaxLoadFileSize - 3 spaces make exactly the limit, which is still
    // accepted. The one extra space in over.json makes the smallest size that is refused.
    const std::string at_limit = "[1]" + std::string(kMaxLoadFileSize - 3, ' ');
    write_file(dir / "limit.json", at_limit);
    write_file(dir / "over.json", at_limit + " ");
    EXPECT_EQ(compact(TsxJSONstreamed::LoadFromFile(wide(dir / "limit.json"))), "[1]");

    // Were the larger file opened, the lock would make the open raise.
    const ForeignLock lock(dir / "over.json");
    EXPECT_EQ(TsxJSONstreamed::LoadFromFile(wide(dir / "over.json")), nullptr);
}

TEST(LoadFromFile, MissingFilesAndDirectoriesGiveNoTree) {
    TempDir dir;
    for (const auto& load : {TsxJSONstreamed::LoadFromFile, TsxJSONstreamed::LoadFromFile_UTF16}) {
        EXPECT_EQ(load(wide(dir / "missing.json")), nullptr);
        // A directory exists, yet it counts as a missing file and does not raise an open error.
        EXPECT_EQ(load(wide(dir.path())), nullptr);
    }
}

TEST(LoadFromFile, FileHeldByAnotherHandleRaises) {
    TempDir dir;
    write_file(dir / "held.json", "[1]");
    // The holder must live until both loads have run. It is opened for reading in this same
    // process, and that alone is enough to make the loads raise.
    const auto holder = FileStream::open_read(wide(dir / "held.json"));
    EXPECT_THROW(TsxJSONstreamed::LoadFromFile(wide(dir / "held.json")), FileOpenError);
    EXPECT_THROW(TsxJSONstreamed::LoadFromFile_UTF16(wide(dir / "held.json")), FileOpenError);
}

TEST(LoadFromFile, ByteOrderMarkAndUnparsableText) {
    TempDir dir;
    write_file(dir / "bom.json", "\xEF\xBB\xBF{\"a\":true}");
    write_file(dir / "bad.json", "{\"a\":");
    write_file(dir / "empty.json", "");
    EXPECT_EQ(compact(TsxJSONstreamed::LoadFromFile(wide(dir / "bom.json"))), R"({"a":true})");
    EXPECT_EQ(TsxJSONstreamed::LoadFromFile(wide(dir / "bad.json")), nullptr);
    EXPECT_EQ(TsxJSONstreamed::LoadFromFile(wide(dir / "empty.json")), nullptr);
}

TEST(LoadFromStream, ReadsFromThePositionToTheEnd) {
    ByteBuffer stream(std::string("xx[1,2]"));
    stream.Seek(2);
    EXPECT_EQ(compact(TsxJSONstreamed::LoadFromStream(&stream)), "[1,2]");
    // Two skipped bytes plus five of JSON: the load leaves the position at the end, so the second
    // load finds no text and gives no tree.
    EXPECT_EQ(stream.Position(), 7);
    EXPECT_EQ(TsxJSONstreamed::LoadFromStream(&stream), nullptr);  // nothing left
    EXPECT_EQ(TsxJSONstreamed::LoadFromStream(nullptr), nullptr);
}

// The first two bytes are dropped whatever they hold. In the case without the mark they are the
// brace, so the text begins with "a", which parses as a string root, and what follows the root is
// ignored.
TEST(LoadFromStreamUtf16, SkipsTwoBytesUnseen) {
    const struct {
        const char* what;
        std::string bytes;
        std::string tree;
    } cases[] = {
        {"with FF FE", "\xFF\xFE" + utf16le(u"{\"a\":\"\u00E9\"}"), "{\"a\":\"\xC3\xA9\"}"},
        {"without the mark the brace is lost", utf16le(u"{\"a\":\"\u00E9\"}"), "\"a\""},
        {"odd last byte ignored", "\xFF\xFE" + utf16le(u"[1]") + "\x01", "[1]"},
        {"pair becomes one character", "\xFF\xFE" + utf16le(u"\"\U0001F600\""), "\"\xF0\x9F\x98\x80\""},
        {"unpaired surrogate becomes U+FFFD", "\xFF\xFE" + utf16le(u"\"\xDC00\""), "\"\xEF\xBF\xBD\""},
        {"mark only", "\xFF\xFE", "(no tree)"},
        {"one byte", "\xFF", "(no tree)"},
    };
    for (const auto& c : cases) {
        ByteBuffer stream(c.bytes);
        EXPECT_EQ(compact(TsxJSONstreamed::LoadFromStream_UTF16(&stream)), c.tree) << c.what;
    }
    EXPECT_EQ(TsxJSONstreamed::LoadFromStream_UTF16(nullptr), nullptr);
}

// The mark takes 2 bytes, [1] takes 6 and each space 2, so an even limit is passed by 8 bytes.
TEST(LoadFromFileUtf16, HasNoSizeLimit) {
    TempDir dir;
    // Over the limit of LoadFromFile by a few bytes.
    write_file(dir / "big.json", "\xFF\xFE" + utf16le(u"[1]" + std::u16string(kMaxLoadFileSize / 2, u' ')));
    EXPECT_EQ(compact(TsxJSONstreamed::LoadFromFile_UTF16(wide(dir / "big.json"))), "[1]");
}

TEST(SaveToFile, WritesExactlyTheIndentedText) {
    TempDir dir;
    const auto tree = TsxJSON::ParseText(R"({"a":[1,"\u00e9"],"b":{}})");
    // The old content is longer than the new text, so a save that failed to truncate would leave a
    // tail of z.
    write_file(dir / "out.json", std::string(1000, 'z'));
    TsxJSONstreamed::SaveToFile(tree.get(), wide(dir / "out.json"));
    std::int32_t level = 0;
    EXPECT_EQ(read_file(dir / "out.json"), GenerateIndentedText(tree.get(), level));

    const auto again = TsxJSONstreamed::LoadFromFile(wide(dir / "out.json"));
    EXPECT_EQ(compact(again), compact(tree));
}

TEST(SaveToFile, NullTreeDoesNothingAtAll) {
    TempDir dir;
    // One file exists and the other does not, so both truncating and creating would be noticed.
    write_file(dir / "kept.json", "old");
    TsxJSONstreamed::SaveToFile(nullptr, wide(dir / "kept.json"));
    TsxJSONstreamed::SaveToFile(nullptr, wide(dir / "never.json"));
    EXPECT_EQ(read_file(dir / "kept.json"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "never.json"));
}

TEST(SaveToFile, FailuresRaise) {
    TempDir dir;
    const auto tree = TsxJSON::ParseText("[1]");
    EXPECT_THROW(TsxJSONstreamed::SaveToFile(tree.get(), wide(dir / "no" / "such.json")), FileCreateError);

    // A full device takes none of the text: the save must not pass for done.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The device opens normally and fails on writing, hence a different error class from the
    // missing directory above.
    EXPECT_THROW(TsxJSONstreamed::SaveToFile(tree.get(), u"/dev/full"), InOutError);
}

TEST(SaveToStream, WritesAtThePosition) {
    const auto tree = TsxJSON::ParseText("[1]");
    ByteBuffer stream(std::string("abcdefghijklmnop"));
    stream.Seek(2);
    TsxJSONstreamed::SaveToStream(tree.get(), &stream);
    // The indented text is 9 bytes long and replaces c to k, positions 2 to 10. The position ends
    // at 11, and the bytes from l on stay, because a stream is not cut off after the text as a
    // file is.
    EXPECT_EQ(stream.bytes(), "ab[\r\n  1\r\n]lmnop");
    EXPECT_EQ(stream.Position(), 11);

    TsxJSONstreamed::SaveToStream(nullptr, &stream);
    TsxJSONstreamed::SaveToStream(tree.get(), nullptr);
    EXPECT_EQ(stream.bytes(), "ab[\r\n  1\r\n]lmnop");
}

}  // namespace
}  // namespace nettoyer
