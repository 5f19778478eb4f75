// Hostile and failing conditions around one call of the export, each with
// the sibling files it must leave. After every case the source is byte for
// byte as it was, no temporary file is left, and a ".compress.txt" the call
// wrote unpacks to exactly the ".decompress.delete.txt" beside it.
#include "export/nettoyer.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "container/MozLz4.h"
#include "json/JsonText.h"
#include "tests/support/ContainerBytes.h"
#include "tests/support/ForeignLock.h"
#include "tests/support/ImmutableFolder.h"
#include "tests/support/StdoutRedirect.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::StdoutRedirect;
using test_support::TempDir;
using test_support::with_size_field;
using test_support::write_file;

constexpr std::array<const char*, 3> kSuffixes = {".decompress.txt", ".decompress.delete.txt", ".compress.txt"};
const std::string kSession = R"({"windows":[{"tabs":[{"pinned":true,"t":"\u00e9"},{"pinned":false}]}],"version":1})";

// A session nested `depth` containers deep: five to reach the tab, the
// rest in it.
std::string nested_tab(int depth) {
    return R"({"windows":[{"tabs":[{"pinned":true,"deep":)" + std::string(depth - 5, '[') +
           std::string(depth - 5, ']') + "}]}]}";
}

// What a sibling must be after the call: not there, written by the call,
// or the very thing the case put there before.
enum class After { Absent, Written, AsBefore };

// A case may hold something for the duration of the call (a lock).
using Guard = std::shared_ptr<void>;
using Setup = std::function<Guard(const fs::path& source)>;

struct FaultCase {
    const char* what;
    std::string source;
    Setup setup;
    std::array<After, 3> after;
};

constexpr After A = After::Absent;
constexpr After W = After::Written;
constexpr After S = After::AsBefore;

fs::path sibling(const fs::path& source, std::size_t i) { return source.string() + kSuffixes[i]; }

Setup directory_at(std::size_t i) {
    return [i](const fs::path& source) {
        fs::create_directory(sibling(source, i));
        return Guard();
    };
}

// A link to the full device where the run will write `name`: the run
// replaces the link and never writes through it.
Setup full_disk_at(std::size_t i) {
    return [i](const fs::path& source) {
        fs::remove(sibling(source, i));
        fs::create_symlink("/dev/full", sibling(source, i));
        return Guard();
    };
}

Setup stale_files_and(Setup then) {
    return [then](const fs::path& source) {
        for (std::size_t i = 0; i < kSuffixes.size(); ++i) write_file(sibling(source, i), "stale");
        return then ? then(source) : Guard();
    };
}

Guard hold_source(const fs::path& source) { return std::make_shared<test_support::ForeignLock>(source); }

Guard immutable_folder(const fs::path& source) {
    return std::make_shared<test_support::ImmutableFolder>(source.parent_path());
}

// What stands at a path, to compare before and after: kind and contents.
std::optional<std::string> snapshot(const fs::path& path) {
    std::error_code error;  // a name too long for the system names nothing
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status)) return std::nullopt;
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(status)) return "directory";
    return read_file(path);
}

class FaultsTest : public ::testing::Test {
protected:
    void run(const FaultCase& c, const fs::path& source) {
        write_file(source, c.source);
        const Guard guard = c.setup ? c.setup(source) : Guard();
        std::array<std::optional<std::string>, 3> before;
        for (std::size_t i = 0; i < kSuffixes.size(); ++i) before[i] = snapshot(sibling(source, i));

        StdoutRedirect out = StdoutRedirect::to_pipe();
        const std::u16string path = source.u16string();
        nettoyer_moz_file(path.data(), static_cast<std::int32_t>(path.size() * 2));
        out.captured();

        EXPECT_EQ(read_file(source), c.source) << "the source changed";
        for (std::size_t i = 0; i < kSuffixes.size(); ++i) {
            SCOPED_TRACE(kSuffixes[i]);
            const std::optional<std::string> now = snapshot(sibling(source, i));
            switch (c.after[i]) {
                case After::Absent: EXPECT_FALSE(now.has_value()); break;
                case After::AsBefore: EXPECT_EQ(now, before[i]); break;
                case After::Written:
                    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(sibling(source, i))));
                    // Written by the call: a regular file that was not there
                    // in this form before.
                    EXPECT_NE(now, before[i]);
                    break;
            }
        }
        if (c.after[2] == After::Written) {
            EXPECT_EQ(unpack_container(read_file(sibling(source, 2))), read_file(sibling(source, 1)));
        }
        for (const auto& entry : fs::directory_iterator(source.parent_path()))
            EXPECT_NE(entry.path().filename().string().rfind(".nettoyer-", 0), 0u) << "temporary left";
    }
};

TEST_F(FaultsTest, EveryCaseLeavesTheSiblingsItMust) {
    const std::string good = pack_container(kSession);
    const FaultCase cases[] = {
        {"a sound session", good, {}, {W, W, W}},
        {"a source held by another handle", good, hold_source, {A, A, A}},
        {"a directory in place of the unpacked text", good, directory_at(0), {S, A, A}},
        {"a directory in place of the cleaned text", good, directory_at(1), {W, S, A}},
        {"a directory in place of the packed file", good, directory_at(2), {W, W, S}},
        {"a link to the full device at the cleaned text", good, full_disk_at(1), {W, W, W}},
        {"a link to the full device at the cleaned text, stale siblings", good, stale_files_and(full_disk_at(1)),
         {W, W, W}},
        {"stale siblings and a directory for the packed file", good,
         stale_files_and([](const fs::path& s) {
             fs::remove(sibling(s, 2));
             return directory_at(2)(s);
         }),
         {W, W, S}},
        {"a source shorter than the header", "mozLz4", {}, {A, A, A}},
        {"a damaged block", good + "trailing", {}, {W, A, A}},
        {"a size field smaller than the text", with_size_field(good, kSession.size() - 1), {}, {W, A, A}},
        {"a size field larger than the text", with_size_field(good, kSession.size() + 100), {}, {W, W, W}},
        {"a size field of 0x80000000", with_size_field(good, 0x80000000u), {}, {A, A, A}},
        {"a size field of 0xFFFFFFFF", with_size_field(good, 0xFFFFFFFFu), {}, {A, A, A}},
        {"stale siblings and an unusable size field", with_size_field(good, 0xFFFFFFFFu), stale_files_and({}),
         {S, S, S}},
        {"nesting at the depth limit", pack_container(nested_tab(kMaxNestingDepth)), {}, {W, W, W}},
        {"nesting one past the depth limit", pack_container(nested_tab(kMaxNestingDepth + 1)), {}, {W, A, A}},
        {"100,000 opening brackets", pack_container(std::string(100000, '[')), {}, {W, A, A}},
        {"a pinned that is a number", pack_container(R"({"windows":[{"tabs":[{"pinned":0}]}]})"), {}, {W, A, A}},
        {"a pinned that is a list", pack_container(R"({"windows":[{"tabs":[{"pinned":[]}]}]})"), {}, {W, A, A}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        run(c, dir / "session.mozlz4");
    }
}

// A read-only folder that holds for root too: no sibling can be made, and
// stale ones stay as they were.
TEST_F(FaultsTest, AFolderThatTakesNoNewFile) {
    {
        TempDir probe;
        if (!test_support::ImmutableFolder(probe.path()).set()) GTEST_SKIP() << "cannot make a folder immutable here";
    }
    const std::string good = pack_container(kSession);
    const FaultCase cases[] = {
        {"no siblings before", good, immutable_folder, {A, A, A}},
        {"stale siblings before", good, stale_files_and(immutable_folder), {S, S, S}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        run(c, dir / "session.mozlz4");
    }
}

TEST_F(FaultsTest, NamesAndPaths) {
    const std::string good = pack_container(kSession);
    TempDir dir;
    {
        SCOPED_TRACE("non-ASCII name");
        run({"", good, {}, {W, W, W}}, dir / fs::path(u8"séance-Ωμέγα-日本-😀.mozlz4"));
    }
    {
        // 240 bytes leave room for ".decompress.txt" in a 255-byte name, not
        // for ".decompress.delete.txt".
        SCOPED_TRACE("a name too long for the longer siblings");
        run({"", good, {}, {W, A, A}}, dir / std::string(240, 'n'));
    }
    {
        SCOPED_TRACE("a deep folder");
        fs::path deep = dir.path();
        for (int i = 0; i < 20; ++i) deep /= std::string(100, 'd');
        fs::create_directories(deep);
        run({"", good, {}, {W, W, W}}, deep / "session.mozlz4");
    }
}

// A small file system of its own, mounted for the test; nothing when the
// process may not mount (not root, or no such right in this sandbox).
class SmallDisk {
public:
    static std::unique_ptr<SmallDisk> mount(const fs::path& at, std::size_t bytes) {
        fs::create_directories(at);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return nullptr;
        return std::unique_ptr<SmallDisk>(new SmallDisk(at));
    }
    ~SmallDisk() { ::umount(at_.c_str()); }

    // Fills the disk until `bytes` are left free.
    void leave_free(std::size_t bytes) const {
        struct statvfs info {};
        ::statvfs(at_.c_str(), &info);
        const std::size_t free = static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
        if (free > bytes) write_file(at_ / "filler", std::string(free - bytes, 'f'));
    }

private:
    explicit SmallDisk(fs::path at) : at_(std::move(at)) {}
    fs::path at_;
};

// The disk fills up at each write of the run in turn: the unpacked text,
// the cleaned text, the packed file.
TEST_F(FaultsTest, ADiskThatFillsUpAtEachWrite) {
    // Titles of letters in no order, so that the packed file takes room too.
    std::string tabs;
    std::uint32_t seed = 1;
    for (int i = 0; i < 400; ++i) {
        std::string title(500, ' ');
        for (char& ch : title) ch = static_cast<char>('a' + ((seed = seed * 1103515245u + 12345u) >> 16) % 26);
        tabs += std::string(R"({"pinned":)") + (i % 4 == 0 ? "true" : "false") + R"(,"title":")" + title + "\"},";
    }
    const std::string text = R"({"windows":[{"tabs":[)" + tabs + "{}]}]}";
    const std::string good = pack_container(text);
    // The sizes of the three siblings, from a clean on a roomy disk.
    std::array<std::size_t, 3> size{};
    {
        TempDir roomy;
        run({"", good, {}, {W, W, W}}, roomy / "session.mozlz4");
        for (std::size_t i = 0; i < size.size(); ++i) size[i] = fs::file_size(sibling(roomy / "session.mozlz4", i));
    }
    constexpr std::size_t kPage = 4096;
    const struct {
        const char* what;
        std::size_t free;
        std::array<After, 3> after;
    } cases[] = {
        {"no room for the unpacked text", size[0] / 2, {A, A, A}},
        {"no room for the cleaned text", size[0] + size[1] / 2, {W, A, A}},
        {"no room for the packed file", size[0] + size[1] + size[2] / 2, {W, W, A}},
        {"room for everything", size[0] + size[1] + size[2] + 16 * kPage, {W, W, W}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto disk = SmallDisk::mount(dir / "disk", good.size() + c.free + 64 * kPage);
        if (disk == nullptr) GTEST_SKIP() << "cannot mount a small file system here";
        const fs::path source = dir / "disk" / "session.mozlz4";
        write_file(source, good);
        disk->leave_free(c.free);
        run({"", good, {}, c.after}, source);
    }
}

TEST_F(FaultsTest, ANulInThePathNeverWritesTheSource) {
    TempDir dir;
    const fs::path source = dir / "session.mozlz4";
    const std::string good = pack_container(kSession);
    write_file(source, good);
    const std::u16string path = source.u16string() + u'\0' + u".other";
    StdoutRedirect out = StdoutRedirect::to_pipe();
    nettoyer_moz_file(path.data(), static_cast<std::int32_t>(path.size() * 2));
    out.captured();
    EXPECT_EQ(read_file(source), good);
    EXPECT_TRUE(fs::exists(sibling(source, 2)));
}

}  // namespace
}  // namespace nettoyer
