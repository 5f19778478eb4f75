// The temporaries' names: whose each one is, and which names are none of ours.
#include "platform/Temporaries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

TEST(Temporaries, ANameSaysWhoseItIs) {
    const struct {
        const char16_t* name;
        std::optional<std::int64_t> owner;
    } cases[] = {
        {u".nettoyer-1234-abc123.tmp", 1234},
        {u".nettoyer-2147483647-zzzzzz.tmp", 2147483647},
        {u".nettoyer-abc123", std::nullopt},              // an older name, which says no process
        {u".nettoyer--abc123.tmp", std::nullopt},         // no number
        {u".nettoyer-12a-abc123.tmp", std::nullopt},      // not a number
        {u".nettoyer-12-abc12.tmp", std::nullopt},        // five characters, not six
        {u".nettoyer-12-ABC123.tmp", std::nullopt},       // capitals are never made
        {u".nettoyer-12345678901-abc123.tmp", std::nullopt},  // longer than any process number
        {u"s.nettoyer-12-abc123.tmp", std::nullopt},
        {u".nettoyer-12-abc123.tmp.bak", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16_to_utf8(c.name));
        EXPECT_EQ(temporary_owner(c.name), c.owner);
    }
}

TEST(Temporaries, ThisProcessNamesItself) {
    const std::string part = temporary_name_part("abc123");
    EXPECT_EQ(part, std::to_string(::getpid()) + "-abc123.tmp");
    EXPECT_EQ(temporary_owner(std::u16string(kTemporaryPrefix) + utf8_to_utf16(part)), ::getpid());
}

}  // namespace
}  // namespace nettoyer
