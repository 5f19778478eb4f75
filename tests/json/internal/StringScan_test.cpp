#include "json/internal/StringScan.h"

#include <gtest/gtest.h>

#include <string>

namespace nettoyer::json_internal {
namespace {

// Every length up to past two vector widths, with the stop and a high byte
// placed before, at and after each other, so both the vector steps and the
// byte tail meet each case.
TEST(StringScanTest, FindsTheFirstStopAndSeesOnlyHighBytesBeforeIt) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t stop = 0; stop <= length; ++stop) {
            for (const char stop_byte : {'"', '\\'}) {
                for (std::size_t high = 0; high <= length; ++high) {
                    std::string text(length, 'a');
                    if (high < length) text[high] = '\xC3';
                    if (stop < length) text[stop] = stop_byte;
                    const QuoteOrBackslash found = find_quote_or_backslash(text.data(), text.data() + text.size());
                    SCOPED_TRACE(::testing::Message() << "length " << length << " stop " << stop << " high " << high);
                    const auto at = static_cast<std::size_t>(found.at - text.data());
                    ASSERT_EQ(at, stop) << text;  // a stop at `high` overwrote the high byte
                    ASSERT_EQ(found.non_ascii, high < stop);
                }
            }
        }
    }
}

TEST(StringScanTest, WidensEveryAsciiByte) {
    std::string ascii;
    for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
    for (std::size_t length = 0; length <= ascii.size(); length += 7) {
        std::u16string wide(length, u'\xFFFF');
        widen_ascii(std::string_view(ascii).substr(0, length), wide.data());
        for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(wide[i], static_cast<char16_t>(i)) << length;
    }
}

// Each unit that ends a plain run, and the edges that do not, placed at
// every position of texts past two vector widths long.
TEST(StringScanTest, PlainAsciiRunEndsAtTheFirstUnitAStringMustChange) {
    struct Case {
        char16_t unit;
        bool plain;
    };
    const Case cases[] = {{u' ', true},     {u'\x7F', true},   {u'~', true},      {u'\x1F', false},
                          {u'\0', false},   {u'"', false},      {u'\\', false},    {u'\x80', false},
                          {u'\xE9', false}, {u'\xD83D', false}, {u'\xFFFF', false}, {u'\x0120', false}};
    for (const Case& c : cases) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::u16string text(length, u'a');
                text[at] = c.unit;
                SCOPED_TRACE(::testing::Message() << "unit " << static_cast<unsigned>(c.unit) << " length " << length
                                                  << " at " << at);
                ASSERT_EQ(plain_ascii_run(text), c.plain ? length : at);
            }
        }
    }
}

// The same for the bytes of UTF-8 text: high bytes stand for themselves.
TEST(StringScanTest, PlainUtf8RunEndsAtTheFirstByteAStringMustChange) {
    struct Case {
        char byte;
        bool plain;
    };
    const Case cases[] = {{' ', true},     {'\x7F', true}, {'\x80', true}, {'\xC3', true},  {'\xFF', true},
                          {'\x1F', false}, {'\0', false},  {'\n', false},  {'"', false},    {'\\', false}};
    for (const Case& c : cases) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = c.byte;
                SCOPED_TRACE(::testing::Message() << "byte " << static_cast<unsigned>(static_cast<unsigned char>(c.byte))
                                                  << " length " << length << " at " << at);
                ASSERT_EQ(plain_utf8_run(text), c.plain ? length : at);
                const PlainUtf8Run run = scan_plain_utf8(text);
                ASSERT_EQ(run.length, c.plain ? length : at);
                // Only a high byte before the end of the run counts.
                ASSERT_EQ(run.non_ascii, c.plain && static_cast<unsigned char>(c.byte) >= 0x80);
            }
        }
    }
}

TEST(StringScanTest, NarrowsEveryAsciiUnit) {
    std::u16string ascii;
    for (char16_t c = 0; c < 0x80; ++c) ascii.push_back(c);
    for (std::size_t length = 0; length <= ascii.size(); length += 7) {
        std::string narrow(length, '\xFF');
        narrow_ascii(std::u16string_view(ascii).substr(0, length), narrow.data());
        for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(narrow[i], static_cast<char>(i)) << length;
    }
}

}  // namespace
}  // namespace nettoyer::json_internal
