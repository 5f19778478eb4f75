// Any text that parses must write, parse and write again to the same bytes,
// in both the compact and the indented form. One band of numbers is let
// through once: a value just above the smallest normal extended value can
// be written rounded down to 15 digits, below it, and that text then reads
// back as a subnormal that writes as 0; from then on the text is stable.
// A text that gives no tree has a reason and an offset within the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/JsonParser.h"
#include "json/uSxJSON.h"

using namespace nettoyer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<TsxJSONbase> tree = TsxJSON::ParseText(text);
    const ParseFailure failure = parse_with_reason(text).failure;
    if ((tree == nullptr) != (failure.reason != ParseFailureReason::None) || failure.offset > size) std::abort();
    if (tree == nullptr) return 0;

    std::string compact = TsxJSON::GenerateText(tree.get());
    const std::unique_ptr<TsxJSONbase> again = TsxJSON::ParseText(compact);
    if (again == nullptr) std::abort();
    const std::string second = TsxJSON::GenerateText(again.get());
    if (second != compact) {
        const std::unique_ptr<TsxJSONbase> third = TsxJSON::ParseText(second);
        if (third == nullptr || TsxJSON::GenerateText(third.get()) != second ||
            compact.find("E-4932") == std::string::npos)
            std::abort();
        return 0;
    }

    std::int32_t level = 0;
    const std::string indented = GenerateIndentedText(tree.get(), level);
    const std::unique_ptr<TsxJSONbase> from_indented = TsxJSON::ParseText(indented);
    if (level != 0 || from_indented == nullptr || TsxJSON::GenerateText(from_indented.get()) != compact) std::abort();
    return 0;
}
