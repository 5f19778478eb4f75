/*
 * Converts a tagged value to a double, a boolean or UTF-16 text, choosing by the kind it holds.
 * The numeric and boolean conversions throw VariantConversionError, naming the source and target
 * kinds, for Null and for text that does not parse. The text conversion gives an empty string for
 * Empty and Null instead. Numbers pass through from_chars and to_chars, so the process locale
 * affects neither direction.
 */
#include "json/TaggedValue.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "json/JsonErrors.h"

namespace nettoyer {
namespace {

// Text spells a number when, taken as ASCII, it is one whole decimal
// number in the C locale's form; anything else (including characters
// beyond ASCII) does not.
std::optional<double> NumberInText(const std::u16string& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text) {
        if (c > 0x7F) return std::nullopt;
        // The check above leaves only 7-bit units, so the cast loses nothing.
        narrow.push_back(static_cast<char>(c));
    }
    double value = 0.0;
    const char* end = narrow.data() + narrow.size();
    const auto [ptr, ec] = std::from_chars(narrow.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12abc" parses as 12 and is
    // refused only because ptr falls short of end.
    if (ec != std::errc() || ptr != end || narrow.empty()) return std::nullopt;
    return value;
}

// "true" and "false" in any letter case.
std::optional<bool> BooleanInText(const std::u16string& text) {
    auto equals_folded = [&text](std::u16string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // Only the text is folded, and only A to Z, so `word` must be given in lower case.
            const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] + (u'a' - u'A') : text[i];
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equals_folded(u"true")) return true;
    if (equals_folded(u"false")) return false;
    return std::nullopt;
}

// Widens char by char without decoding, which is right for ASCII only.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

template <class Number>
std::u16string DecimalText(Number value) {
    std::array<char, 32> buffer{};
    // Without a format or precision, to_chars writes the shortest text that reads back to the same
    // value: 0.1 gives "0.1" and 2.0 gives "2". A double needs at most 24 characters that way,
    // which fits the buffer, so the error code is not consulted.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return Widen(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

}  // namespace

TaggedValue TaggedValue::Null() {
    TaggedValue value;
    value.v_ = NullTag{};
    return value;
}

double TaggedValue::ToDouble() const {
    switch (kind()) {
        case Kind::Empty: return 0.0;
        case Kind::Boolean: return AsBoolean() ? 1.0 : 0.0;
        case Kind::Integer: return static_cast<double>(AsInteger());
        case Kind::Floating: return AsFloating();
        case Kind::Text:
            if (const auto number = NumberInText(AsText())) return *number;
            break;
        case Kind::Null: break;
    }
    throw VariantConversionError(KindName(kind()), KindName(Kind::Floating));
}

bool TaggedValue::ToBoolean() const {
    switch (kind()) {
        case Kind::Empty: return false;
        case Kind::Boolean: return AsBoolean();
        case Kind::Integer: return AsInteger() != 0;
        case Kind::Floating: return AsFloating() != 0.0;
        case Kind::Text:
            // The words are tried before the number: "TRUE" gives true, "0.0" gives false, "2"
            // gives true, and "yes" matches neither and reaches the throw.
            if (const auto boolean = BooleanInText(AsText())) return *boolean;
            if (const auto number = NumberInText(AsText())) return *number != 0.0;
            break;
        case Kind::Null: break;
    }
    throw VariantConversionError(KindName(kind()), KindName(Kind::Boolean));
}

std::u16string TaggedValue::ToText() const {
    switch (kind()) {
        case Kind::Boolean: return AsBoolean() ? u"true" : u"false";
        case Kind::Integer: return DecimalText(AsInteger());
        case Kind::Floating: return DecimalText(AsFloating());
        case Kind::Text: return AsText();
        case Kind::Empty:
        case Kind::Null: break;
    }
    return {};
}

const char* TaggedValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Empty: return "Empty";
        case Kind::Null: return "Null";
        case Kind::Boolean: return "Boolean";
        case Kind::Integer: return "Integer";
        case Kind::Floating: return "Floating";
        case Kind::Text: return "Text";
    }
    return "Unknown";
}

}  // namespace nettoyer
