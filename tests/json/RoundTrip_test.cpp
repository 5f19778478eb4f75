// For any text that parses, writing it, parsing what was written and
// writing again gives the same bytes, in the compact and the indented form.
// The texts are generated at random, lenient syntax, awkward numbers and
// hostile string contents included.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "json/ExtendedNumberText.h"
#include "json/uSxJSON.h"

namespace nettoyer {
using json_internal::extended_to_text;

namespace {

class TextGenerator {
public:
    explicit TextGenerator(std::uint32_t seed) : random_(seed) {}

    std::string Document() {
        std::string text = Chance(10) ? "\xEF\xBB\xBF" : "";
        Value(text, 0);
        return text;
    }

private:
    bool Chance(int percent) { return Below(100) < static_cast<std::uint32_t>(percent); }
    std::uint32_t Below(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_); }
    char Digit() { return static_cast<char>('0' + Below(10)); }

    void Space(std::string& text) {
        while (Chance(30)) text.push_back(static_cast<char>(Chance(70) ? ' ' : Below(0x21)));
    }

    void Value(std::string& text, int depth) {
        Space(text);
        const std::uint32_t kind = Below(depth < 6 ? 10 : 7);
        if (kind < 3) {
            Number(text);
        } else if (kind < 6) {
            String(text);
        } else if (kind == 6) {
            const char* literals[] = {"true", "false", "null"};
            text += literals[Below(3)];
        } else {
            Container(text, depth, kind == 7 || Chance(50));
        }
    }

    void Container(std::string& text, int depth, bool is_object) {
        text.push_back(is_object ? '{' : '[');
        const std::uint32_t count = Below(6);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (is_object) {
                Space(text);
                if (Chance(20)) {
                    text += "\"k\"";  // repeated names
                } else {
                    String(text);
                }
                Space(text);
                text.push_back(':');
            }
            Value(text, depth + 1);
            Space(text);
            // Commas are optional, and one may trail.
            if (i + 1 < count ? Chance(85) : Chance(20)) text.push_back(',');
        }
        Space(text);
        text.push_back(is_object ? '}' : ']');
    }

    void Digits(std::string& text, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) text.push_back(Digit());
    }

    void Number(std::string& text) {
        switch (Below(6)) {
            case 0: {
                // The writer's own form of a random extended value.
                long double value = 0;
                std::uint64_t significand = (std::uint64_t{random_()} << 32 | random_()) | (1ULL << 63);
                // A normal finite value: biased exponent 1 to 7FFE, either sign.
                const auto sign_exponent = static_cast<std::uint16_t>((1 + Below(0x7FFE)) | (Chance(50) ? 0x8000 : 0));
                std::memcpy(&value, &significand, 8);
                std::memcpy(reinterpret_cast<char*>(&value) + 8, &sign_exponent, 2);
                text += extended_to_text(value);
                return;
            }
            case 1: {
                const char* edges[] = {"-0", "0e4999", "1e-4951", "3.6e-4951", "1.18973149535723176502e4932",
                                       "3.362103143112095e-4932", "18446744073709551615", "9999999999999999",
                                       "0.00001", "999999999999999.5", "1.000000000000000500001", "+007", "-00.50"};
                text += edges[Below(std::size(edges))];
                return;
            }
            default: {
                if (Chance(30)) text.push_back(Chance(50) ? '-' : '+');
                Digits(text, 1 + Below(Chance(20) ? 25 : 6));
                if (Chance(50)) {
                    text.push_back('.');
                    Digits(text, 1 + Below(Chance(20) ? 25 : 6));
                }
                if (Chance(40)) {
                    text.push_back(Chance(50) ? 'e' : 'E');
                    if (Chance(60)) text.push_back(Chance(50) ? '-' : '+');
                    text += std::to_string(Chance(20) ? Below(4960) : Below(30));
                }
            }
        }
    }

    void String(std::string& text) {
        text.push_back('"');
        const std::uint32_t pieces = Below(12);
        for (std::uint32_t i = 0; i < pieces; ++i) StringPiece(text);
        if (Chance(10)) {
            // \u with fewer than four digits, allowed only at the very end.
            text += "\\u";
            for (std::uint32_t d = 1 + Below(3); d > 0; --d) text.push_back("0123456789abcdefABCDEF"[Below(22)]);
        }
        text.push_back('"');
    }

    void StringPiece(std::string& text) {
        static const char* const kUtf8[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF"};
        static const char* const kHex = "0123456789abcdefABCDEF";
        switch (Below(8)) {
            case 0: text += kUtf8[Below(std::size(kUtf8))]; return;
            case 1: text.push_back(static_cast<char>(0x80 + Below(0x80))); return;  // likely ill-formed
            case 2: {
                text += "\\u";
                const bool surrogate = Chance(40);
                for (int d = 0; d < 4; ++d) {
                    text.push_back(surrogate && d == 0 ? 'D' : surrogate && d == 1 ? "89ABCDEF"[Below(8)] : kHex[Below(22)]);
                }
                return;
            }
            case 3: {
                // Any byte after a backslash, the quote included.
                const char escaped = static_cast<char>(Below(256));
                if (escaped == 'u') return;
                text.push_back('\\');
                text.push_back(escaped);
                return;
            }
            case 4: text.push_back(static_cast<char>(Below(0x20))); return;  // raw control byte
            default: {
                // Printable ASCII; a raw quote or backslash would end or
                // escape the string.
                const char plain = static_cast<char>(' ' + Below(95));
                text.push_back(plain == '"' || plain == '\\' ? 'q' : plain);
            }
        }
    }

    std::mt19937 random_;
};

TEST(RoundTrip, WriteParseWriteGivesTheSameBytes) {
    TextGenerator generator(20240611);
    int parsed = 0;
    constexpr int kDocuments = 3000;
    for (int n = 0; n < kDocuments; ++n) {
        const std::string text = generator.Document();
        const std::unique_ptr<TsxJSONbase> tree = TsxJSON::ParseText(text);
        if (tree == nullptr) continue;
        ++parsed;

        const std::string compact = TsxJSON::GenerateText(tree.get());
        const std::unique_ptr<TsxJSONbase> from_compact = TsxJSON::ParseText(compact);
        ASSERT_NE(from_compact, nullptr) << text << "\nwrote\n" << compact;
        ASSERT_EQ(TsxJSON::GenerateText(from_compact.get()), compact) << text;

        std::int32_t level = 0;
        const std::string indented = GenerateIndentedText(tree.get(), level);
        const std::unique_ptr<TsxJSONbase> from_indented = TsxJSON::ParseText(indented);
        ASSERT_NE(from_indented, nullptr) << text << "\nwrote\n" << indented;
        ASSERT_EQ(GenerateIndentedText(from_indented.get(), level), indented) << text;
        ASSERT_EQ(TsxJSON::GenerateText(from_indented.get()), compact) << text;
    }
    // Most generated texts must parse, or the test proves little.
    EXPECT_GT(parsed, kDocuments / 2);
}

// The one exception: a magnitude from the smallest normal value up to half
// a unit of the 15th digit above it is written rounded down, below the
// smallest normal, and that text reads back as a value that writes 0.
TEST(RoundTrip, JustAboveTheSmallestNormalValueDoesNotSurvive) {
    const auto tree = TsxJSON::ParseText("3.36210314311209350626e-4932");
    ASSERT_NE(tree, nullptr);
    const std::string written = TsxJSON::GenerateText(tree.get());
    EXPECT_EQ(written, "3.36210314311209E-4932");
    EXPECT_EQ(TsxJSON::GenerateText(TsxJSON::ParseText(written).get()), "0");
}

}  // namespace
}  // namespace nettoyer
