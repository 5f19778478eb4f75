/*
 * Checks the conversions between UTF-8, UTF-16, file name bytes and the single-byte ANSI code
 * page, mostly from tables of input and expected output. Ill-formed input is treated in two ways:
 * the text conversions replace it with U+FFFD or a question mark and lose it, while the name
 * conversions carry each bad byte through UTF-16 and give it back. The decoder and the
 * well-formedness check share one table, so a new UTF-8 row tests both. The random rounds use
 * fixed seeds, so a failure repeats.
 */
#include "platform/TextConversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace nettoyer {
namespace {

// Both strings carry their own length, so a row with a NUL in it keeps what follows the NUL.
struct Utf8Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

// One U+FFFD per maximal ill-formed subpart.
const std::vector<Utf8Case> kUtf8Cases = {
    {"empty", "", u""},
    {"ascii with NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"long ascii run", std::string(37, 'x') + "\xC3\xA9" + std::string(9, 'y'),
     std::u16string(37, u'x') + u"\u00E9" + std::u16string(9, u'y')},
    {"two bytes", "\xC3\xA9", u"\u00E9"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"lone lead at end", "\xE9", u"\uFFFD"},
    {"lone continuation", "a\x80z", u"a\uFFFDz"},
    {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"overlong three bytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"overlong four bytes", "\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"surrogate encoding", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"surrogate pair encoded", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"last before surrogates", "\xED\x9F\xBF", u"\uD7FF"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"F5 and FF never lead", "\xF5\xFF", u"\uFFFD\uFFFD"},
    {"truncated four bytes", "\xF0\x9F\x98", u"\uFFFD"},
    {"truncated then ascii", "\xF0\x9F\x41", u"\uFFFD\x41"},
    {"truncated three then lead", "\xE2\x82\xE2\x82\xAC", u"\uFFFD\u20AC"},
    {"two-byte cut by ascii", "\xC3" "A", u"\uFFFDA"},
};

// F0 9F 98 is a proper start that breaks off, so it yields one U+FFFD. In ED A0 80 the A0 may not
// follow ED, so no two bytes belong together and there are three.
TEST(Utf8ToUtf16, DecodesAndReplacesMaximalSubparts) {
    for (const auto& c : kUtf8Cases) EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << c.what;
}

TEST(Utf8ToUtf16, AsciiRunsAtEveryAlignment) {
    // The eight-byte fast path must hand over correctly to the byte loop
    // wherever the first non-ASCII byte falls.
    for (std::size_t prefix = 0; prefix < 20; ++prefix) {
        // E9 announces three bytes but no continuation follows, so it alone is replaced and the
        // first b must survive. Prefixes 0 to 19 put it at each offset within eight bytes at least
        // twice.
        const std::string utf8 = std::string(prefix, 'a') + "\xE9" + std::string(prefix, 'b');
        const std::u16string expected = std::u16string(prefix, u'a') + u"\uFFFD" + std::u16string(prefix, u'b');
        EXPECT_EQ(utf8_to_utf16(utf8), expected) << prefix;
    }
}

// Well-formed exactly when the decoder replaces nothing (no case holds a
// U+FFFD of its own), with ASCII before and after at every alignment of
// the eight-byte steps.
TEST(WellFormedUtf8, AgreesWithTheDecoder) {
    for (const auto& c : kUtf8Cases) {
        for (std::size_t ascii = 0; ascii < 18; ascii += 3) {
            // An a can neither complete a cut-off sequence nor damage a whole one, so padding
            // leaves the row's verdict unchanged.
            const std::string around(ascii, 'a');
            const bool replaced = c.utf16.find(u'\uFFFD') != std::u16string::npos;
            EXPECT_EQ(well_formed_utf8(around + c.utf8 + around), !replaced) << c.what << ", " << ascii;
        }
    }
}

struct Utf16Case {
    const char* what;
    std::u16string utf16;
    std::string utf8;
};

const std::vector<Utf16Case> kUtf16Cases = {
    {"ascii", u"abc", "abc"},
    {"NUL", std::u16string(u"\0", 1), std::string("\0", 1)},
    {"two bytes", u"\u00E9", "\xC3\xA9"},
    {"highest two bytes", u"\u07FF", "\xDF\xBF"},
    {"three bytes", u"\u20AC", "\xE2\x82\xAC"},
    {"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"lone high", u"a\xD83Dz", "a\xEF\xBF\xBDz"},
    {"lone low", u"\xDE00", "\xEF\xBF\xBD"},
    {"high at end", u"x\xD83D", "x\xEF\xBF\xBD"},
    {"low before high", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"two highs then low", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
};

TEST(Utf16ToUtf8, EncodesAndReplacesUnpairedSurrogates) {
    for (const auto& c : kUtf16Cases) EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8) << c.what;
}

TEST(AppendUtf8, AppendsBehindExistingBytes) {
    std::string out = "x=";
    // The unpaired D800 ends the input and becomes EF BF BD; the two bytes already in the string
    // must stay in front.
    append_utf8(out, u"\u00E9\xD800");
    EXPECT_EQ(out, "x=\xC3\xA9\xEF\xBF\xBD");
}

TEST(TextConversion, WellFormedTextRoundTrips) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> code_point(0, 0x10FFFF);
    for (int round = 0; round < 200; ++round) {
        std::u16string text;
        for (int i = 0; i < 40; ++i) {
            char32_t cp = code_point(random);
            if (round % 2 == 0) cp &= 0x7FF;  // plenty of ASCII and two-byte forms too
            // A lone surrogate would come back as U+FFFD and break the round trip, so it is
            // skipped and a text may hold fewer than 40 characters.
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            if (cp < 0x10000) {
                text.push_back(static_cast<char16_t>(cp));
            } else {
                // The pair is built by hand, independently of the converter. U+1F600 less 0x10000
                // is 0xF600: its upper bits, 0x3D, give D83D and its low ten, 0x200, give DE00.
                text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            }
        }
        ASSERT_EQ(utf8_to_utf16(utf16_to_utf8(text)), text);
    }
}

// Names keep every byte: each byte of an ill-formed subpart stands alone
// as U+DC00 + byte, and comes back as that byte.
TEST(NameFromBytes, KeepsEveryByteOfAnIllFormedSubpart) {
    // F0 9F before an A becomes two units here, where utf8_to_utf16 makes one U+FFFD of it. A
    // genuine EF BF BD is well formed and is decoded as usual.
    const struct {
        const char* what;
        std::string bytes;
        std::u16string name;
    } cases[] = {
        {"UTF-8 decoded", "caf\xC3\xA9", u"caf\u00E9"},
        {"a Latin-1 byte", "caf\xE9", u"caf\xDCE9"},
        {"a broken-off sequence, each byte", "\xF0\x9F" "A", u"\xDCF0\xDC9F" "A"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"a raw CSI byte", "\x9B", u"\xDC9B"},
        {"what U+FFFD is made of stays U+FFFD", "\xEF\xBF\xBD", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(name_from_bytes(c.bytes), c.name);
        EXPECT_EQ(name_bytes(c.name), c.bytes);
    }
}

TEST(NameBytes, AnUnpairedSurrogateThatStandsForNoByteHasNone) {
    // DC41 would stand for byte 0x41, but ASCII is never ill-formed, so no decoded name contains
    // it. DE00 lies 0x200 above DC00, more than a byte can hold.
    for (const std::u16string& name : {std::u16string(u"a\xD800"), std::u16string(u"\xDC41"), std::u16string(u"\xDE00")}) {
        EXPECT_EQ(name_bytes(name), std::nullopt);
    }
}

TEST(NameBytes, EveryByteStringComesBack) {
    std::mt19937 random(11);
    // Drawn as int because the standard does not allow the distribution a character type. About
    // half the bytes are 0x80 or above, so ill-formed sequences are plentiful.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 500; ++round) {
        std::string bytes;
        for (int i = 0; i < 24; ++i) bytes.push_back(static_cast<char>(byte(random)));
        ASSERT_EQ(name_bytes(name_from_bytes(bytes)), bytes);
    }
}

TEST(AnsiCodePage, MapsEveryByteAndBack) {
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));
    const std::u16string wide = ansi_to_utf16(all_bytes);
    // Asserted, since the indexing below would run past the end of a shorter string.
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(wide[0x41], u'A');
    EXPECT_EQ(wide[0x80], u'\u20AC');
    EXPECT_EQ(wide[0x8A], u'\u0160');
    EXPECT_EQ(wide[0x9F], u'\u0178');
    EXPECT_EQ(wide[0xE9], u'\u00E9');
    // The five bytes code page 1252 leaves unassigned map to the control characters of the same
    // number. That keeps the mapping one to one, which the way back over all 256 bytes relies on.
    for (const int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(wide[unassigned], char16_t(unassigned));
    EXPECT_EQ(utf16_to_ansi(wide), all_bytes);
}

TEST(AnsiCodePage, CharactersItLacksBecomeQuestionMarks) {
    // U+0080 is lost because byte 0x80 already means the euro sign. Replacement goes by character,
    // not by unit: a surrogate pair gives one question mark, and so does each unpaired surrogate.
    const struct {
        const char* what;
        std::u16string wide;
        std::string ansi;
    } cases[] = {
        {"C1 control with a 1252 character at its byte", u"\u0080\u009F", "??"},
        {"outside the code page", u"\u0100\u4E2D", "??"},
        {"pair is one character", u"a\U0001F600b", "a?b"},
        {"unpaired surrogates", u"\xD800-\xDC00", "?-?"},
        {"euro and friends", u"\u20AC\u2122\u00FF", "\x80\x99\xFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16_to_ansi(c.wide), c.ansi) << c.what;
}

}  // namespace
}  // namespace nettoyer
