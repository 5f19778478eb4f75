#include "export/PathArgument.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace nettoyer
