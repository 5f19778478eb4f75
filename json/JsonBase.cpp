#include "json/JsonBase.h"

#include "json/internal/NodePool.h"

namespace nettoyer {
using json_internal::NodePool;


void* TsxJSONbase::operator new(std::size_t size) { return NodePool::allocate(size); }

void TsxJSONbase::operator delete(void* node, std::size_t size) noexcept { NodePool::release(node, size); }

TaggedValue TsxJSONbase::GetValue() const { return TaggedValue::Null(); }

void TsxJSONbase::SetValue(const TaggedValue&) {}

TsxJSONbase* TsxJSONbase::GetChild(std::int32_t) const { return nullptr; }

std::unique_ptr<TsxJSONbase> TsxJSONbase::SetChild(std::int32_t, std::unique_ptr<TsxJSONbase> AValue) {
    // Ownership goes straight back to the caller; keeping the pointer here would destroy the node
    // on return.
    return AValue;
}

std::int32_t TsxJSONbase::Count() const { return 0; }

TsxJSONbase* TsxJSONbase::GetField(const TaggedValue&) { return this; }

}  // namespace nettoyer
