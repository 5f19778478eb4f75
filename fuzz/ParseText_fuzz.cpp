// Any text that parses must write, parse and write again to the same bytes,
// in both the compact and the indented form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/uSxJSON.h"

using namespace nettoyer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<TsxJSONbase> tree = TsxJSON::ParseText(text);
    if (tree == nullptr) return 0;

    const std::string compact = TsxJSON::GenerateText(tree.get());
    const std::unique_ptr<TsxJSONbase> again = TsxJSON::ParseText(compact);
    if (again == nullptr || TsxJSON::GenerateText(again.get()) != compact) std::abort();

    std::int32_t level = 0;
    const std::string indented = GenerateIndentedText(tree.get(), level);
    const std::unique_ptr<TsxJSONbase> from_indented = TsxJSON::ParseText(indented);
    if (level != 0 || from_indented == nullptr || TsxJSON::GenerateText(from_indented.get()) != compact) std::abort();
    return 0;
}
