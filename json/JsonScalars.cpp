#include "json/JsonScalars.h"

#include "json/internal/DocumentRelease.h"
#include "platform/TextConversion.h"

namespace nettoyer {
using json_internal::DocumentRelease;

std::unique_ptr<TsxJSONnumber> TsxJSONnumber::Generate(long double AValue) {
    auto node = std::make_unique<TsxJSONnumber>();
    node->FValue = AValue;
    return node;
}

TaggedValue TsxJSONnumber::GetValue() const { return static_cast<double>(FValue); }

void TsxJSONnumber::SetValue(const TaggedValue& AValue) { FValue = AValue.ToDouble(); }

namespace {

// Empty text becomes a null pointer and needs no allocation; AsText turns null back into empty
// text.
std::unique_ptr<std::u16string> held(std::u16string text) {
    return text.empty() ? nullptr : std::make_unique<std::u16string>(std::move(text));
}

}  // namespace

std::unique_ptr<TsxJSONstring> TsxJSONstring::Generate(std::u16string wsValue) {
    auto node = std::make_unique<TsxJSONstring>();
    node->FValue = held(std::move(wsValue));
    return node;
}

const std::u16string& TsxJSONstring::AsText() const {
    static const std::u16string empty;
    if (FRead.data() != nullptr) {
        FValue = held(utf8_to_utf16(FRead));
        FRead = {};
        DocumentRelease::note_change(this);
    }
    return FValue != nullptr ? *FValue : empty;
}

TaggedValue TsxJSONstring::GetValue() const { return AsText(); }

void TsxJSONstring::SetValue(const TaggedValue& AValue) {
    if (FRead.data() != nullptr) DocumentRelease::note_change(this);
    FValue = held(AValue.ToText());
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
