// The scalar nodes: numbers, strings, booleans and null.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "json/JsonBase.h"

namespace nettoyer {

namespace json_internal {
struct StringForms;
}  // namespace json_internal

// Numbers are held in 80-bit extended precision; a platform whose long
// double is anything else would compute other numbers, so it fails here.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format with a 64-bit significand");

class TsxJSONnumber final : public TsxJSONbase {
public:
    static constexpr TsxJSONtypes ClassType = jsNumber;
    static constexpr std::string_view ClassTypeName = "jsNumber";

    TsxJSONnumber() = default;  // positive zero
    // A new number holding AValue exactly; owned by the caller.
    static std::unique_ptr<TsxJSONnumber> Generate(long double AValue);

    // Floating: the value rounded to the nearest double.
    TaggedValue GetValue() const override;
    // Converts to double (integers and floats numerically) and stores it.
    // Raises VariantConversionError, leaving the number as it was, for a
    // value that does not convert.
    void SetValue(const TaggedValue& AValue) override;
    TsxJSONtypes SelfType() const override { return ClassType; }
    std::string_view SelfTypeName() const override { return ClassTypeName; }

    // The stored extended value, exactly.
    long double AsExtended() const { return FValue; }

private:
    long double FValue = 0.0L;
};

class TsxJSONstring final : public TsxJSONbase {
public:
    static constexpr TsxJSONtypes ClassType = jsString;
    static constexpr std::string_view ClassTypeName = "jsString";

    TsxJSONstring() = default;  // empty text
    static std::unique_ptr<TsxJSONstring> Generate(std::u16string wsValue);

    // Text: the stored text.
    TaggedValue GetValue() const override;
    // Text is stored as it comes, null and empty as empty text, anything
    // else in its text form.
    void SetValue(const TaggedValue& AValue) override;
    TsxJSONtypes SelfType() const override { return ClassType; }
    std::string_view SelfTypeName() const override { return ClassTypeName; }

    // The stored text. A string read from a document is widened to UTF-16
    // on the first ask, so this may allocate (raising std::bad_alloc), and
    // two threads must not ask one unread node at once.
    const std::u16string& AsText() const;

private:
    // A string read from a document keeps its text here, in UTF-8 in its
    // pool (json/internal/TextArena.h), until AsText is first asked for it
    // or it is written: the writers write it from here, so a value that is
    // read and written again is never widened. None otherwise, and then
    // FValue holds the text (none: empty text).
    mutable std::string_view FRead;
    mutable std::unique_ptr<std::u16string> FValue;

    friend struct json_internal::StringForms;
};

class TsxJSONboolean final : public TsxJSONbase {
public:
    static constexpr TsxJSONtypes ClassType = jsBoolean;
    static constexpr std::string_view ClassTypeName = "jsBoolean";

    TsxJSONboolean() = default;  // false
    // The value is stored through SetValue with a boolean alternative.
    static std::unique_ptr<TsxJSONboolean> Generate(bool AValue);

    TaggedValue GetValue() const override;
    // A boolean is stored as it comes; other alternatives convert by the
    // general rules, and one that does not raises VariantConversionError,
    // leaving the node unchanged.
    void SetValue(const TaggedValue& AValue) override;
    TsxJSONtypes SelfType() const override { return ClassType; }
    std::string_view SelfTypeName() const override { return ClassTypeName; }

    bool AsBoolean() const { return FValue; }

private:
    bool FValue = false;
};

class TsxJSONnull final : public TsxJSONbase {
public:
    static constexpr TsxJSONtypes ClassType = jsNull;
    static constexpr std::string_view ClassTypeName = "jsNull";

    TaggedValue GetValue() const override;  // null
    TsxJSONtypes SelfType() const override { return ClassType; }
    std::string_view SelfTypeName() const override { return ClassTypeName; }
};

}  // namespace nettoyer
