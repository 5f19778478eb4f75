#include "json/JsonBase.h"

namespace nettoyer {

TaggedValue TsxJSONbase::GetValue() const { return TaggedValue::Null(); }

void TsxJSONbase::SetValue(const TaggedValue&) {}

TsxJSONbase* TsxJSONbase::GetChild(std::int32_t) const { return nullptr; }

std::unique_ptr<TsxJSONbase> TsxJSONbase::SetChild(std::int32_t, std::unique_ptr<TsxJSONbase> AValue) {
    return AValue;
}

std::int32_t TsxJSONbase::Count() const { return 0; }

TsxJSONbase* TsxJSONbase::GetField(const TaggedValue&) { return this; }

}  // namespace nettoyer
