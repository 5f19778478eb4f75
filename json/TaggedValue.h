// The dynamic value read and written through a node's Value and used as
// the key of Field: empty (nothing assigned), null, boolean, integer
// (signed 64-bit), floating (double) or text (UTF-16).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace nettoyer {

class TaggedValue {
public:
    enum class Kind : std::uint8_t { Empty, Null, Boolean, Integer, Floating, Text };

    TaggedValue() = default;  // empty
    TaggedValue(bool b) : v_(b) {}
    TaggedValue(std::int32_t i) : v_(std::int64_t{i}) {}
    TaggedValue(std::int64_t i) : v_(i) {}
    TaggedValue(double d) : v_(d) {}
    TaggedValue(std::u16string s) : v_(std::move(s)) {}
    TaggedValue(const char16_t* s) : v_(std::u16string(s)) {}
    static TaggedValue Null();

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }

    // The stored alternative itself; std::bad_variant_access when the value
    // holds another one.
    bool AsBoolean() const { return std::get<bool>(v_); }
    std::int64_t AsInteger() const { return std::get<std::int64_t>(v_); }
    double AsFloating() const { return std::get<double>(v_); }
    const std::u16string& AsText() const { return std::get<std::u16string>(v_); }

    // Conversions by the general rules. Integer and floating convert to
    // each other numerically, boolean to 1/0 (-1 for true as a key, see
    // the containers), empty to 0 and false. Text converts when the whole
    // of it spells a decimal number in the C locale's form; to a boolean
    // also when it is "true" or "false" in any letter case, and a number
    // is true when it is not zero. Null, and text that spells neither,
    // raise VariantConversionError naming both kinds (the target is
    // "Floating" or "Boolean").
    double ToDouble() const;
    bool ToBoolean() const;
    // Text form: text as it is, null and empty as empty text, booleans as
    // "true"/"false", numbers in their shortest round-trip decimal form.
    std::u16string ToText() const;

    // "Empty", "Null", "Boolean", "Integer", "Floating" or "Text".
    static const char* KindName(Kind kind);

    friend bool operator==(const TaggedValue&, const TaggedValue&) = default;

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) = default;
    };
    std::variant<std::monostate, NullTag, bool, std::int64_t, double, std::u16string> v_;
};

}  // namespace nettoyer
