#include "json/internal/StringForms.h"

#include "json/internal/NameTable.h"
#include "json/internal/NodePool.h"
#include "platform/TextConversion.h"

namespace nettoyer::json_internal {

std::unique_ptr<TsxJSONstring> StringForms::read(std::string_view utf8) {
    auto node = std::make_unique<TsxJSONstring>();
    // Empty text too is held as it was read, so that every string the
    // reader made says so (json/internal/DocumentRelease.h).
    static constexpr char kNoText[] = "";
    if (utf8.empty()) {
        node->FRead = std::string_view(kNoText, 0);
        return node;
    }
    node->FRead = NodePool::keep_beside(node.get(), sizeof(TsxJSONstring), utf8);
    if (node->FRead.data() == nullptr) node->FValue = std::make_unique<std::u16string>(utf8_to_utf16(utf8));
    return node;
}

std::optional<std::string_view> StringForms::utf8(const TsxJSONstring& node) {
    if (node.FRead.data() == nullptr) return std::nullopt;
    return node.FRead;
}

std::optional<std::string_view> StringForms::utf8(const TsxJSONobjectmethod& member) {
    if (member.FSharedName == nullptr) return std::nullopt;
    return member.FSharedName->utf8;
}

}  // namespace nettoyer::json_internal
