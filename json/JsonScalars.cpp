#include "json/JsonScalars.h"

#include "platform/TextConversion.h"

namespace nettoyer {

std::unique_ptr<TsxJSONnumber> TsxJSONnumber::Generate(long double AValue) {
    auto node = std::make_unique<TsxJSONnumber>();
    node->FValue = AValue;
    return node;
}

TaggedValue TsxJSONnumber::GetValue() const { return static_cast<double>(FValue); }

void TsxJSONnumber::SetValue(const TaggedValue& AValue) { FValue = AValue.ToDouble(); }

std::unique_ptr<TsxJSONstring> TsxJSONstring::Generate(std::u16string wsValue) {
    auto node = std::make_unique<TsxJSONstring>();
    node->FValue = std::move(wsValue);
    return node;
}

TaggedValue TsxJSONstring::GetValue() const { return AsText(); }

void TsxJSONstring::SetValue(const TaggedValue& AValue) {
    FValue = AValue.ToText();
    FRead = {};
}

void TsxJSONstring::Widen() const {
    FValue = utf8_to_utf16(FRead);
    FRead = {};
}

std::unique_ptr<TsxJSONboolean> TsxJSONboolean::Generate(bool AValue) {
    auto node = std::make_unique<TsxJSONboolean>();
    node->SetValue(AValue);
    return node;
}

TaggedValue TsxJSONboolean::GetValue() const { return FValue; }

void TsxJSONboolean::SetValue(const TaggedValue& AValue) { FValue = AValue.ToBoolean(); }

TaggedValue TsxJSONnull::GetValue() const { return TaggedValue::Null(); }

}  // namespace nettoyer
