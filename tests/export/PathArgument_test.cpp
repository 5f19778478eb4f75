#include "export/PathArgument.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

namespace nettoyer {
namespace {

TEST(DecodePathTest, TakesWholeLittleEndianUnitsUpToTheFirstNul) {
    const unsigned char bytes[] = {'A', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 'B', 0};
    const struct {
        std::int32_t length;
        std::u16string path;
    } cases[] = {
        {-1, u""},
        {0, u""},
        {1, u""},
        {2, u"A"},
        {3, u"A"},
        {8, u"A\u00E9\U0001F600"},  // a surrogate pair is copied as it is
        {12, u"A\u00E9\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(decode_path(bytes, c.length), c.path);
    }
    const unsigned char lone_surrogate[] = {0x00, 0xD8, 'x', 0};
    EXPECT_EQ(decode_path(lone_surrogate, 4), std::u16string(u"\xD800x", 2));
    EXPECT_EQ(decode_path(nullptr, 8), u"");
}

// The path's last unit and its NUL end a page, and the next page is not
// mapped: a decode that read on to byte_length would fault there.
TEST(DecodePathTest, ReadsNothingAfterTheFirstNul) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* const mapping = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* const first = static_cast<unsigned char*>(mapping);
    ASSERT_EQ(::mprotect(first + page, page, PROT_NONE), 0);
    const unsigned char path[] = {'/', 0, 't', 0, 'm', 0, 'p', 0, 0, 0};
    unsigned char* const start = first + page - sizeof path;
    std::memcpy(start, path, sizeof path);

    EXPECT_EQ(decode_path(start, 0x7FFFFFFE), u"/tmp");
    EXPECT_EQ(decode_path(start, static_cast<std::int32_t>(sizeof path + 4096)), u"/tmp");
    ::munmap(mapping, 2 * page);
}

}  // namespace
}  // namespace nettoyer
