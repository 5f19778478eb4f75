// ParseText: the tree builder driven over the whole text by the scanner,
// which holds the grammar.
#include "json/JsonParser.h"

#include <new>

#include "json/JsonScanner.h"
#include "json/JsonText.h"
#include "json/JsonTreeBuilder.h"

namespace nettoyer {

ParseResult parse_with_reason(std::string_view text) noexcept {
    JsonScanner scanner(text);
    ParseResult result;
    try {
        const JsonTreeBuilder::Document document;
        result.tree = JsonTreeBuilder::build(scanner, scanner.next());
    } catch (const std::bad_alloc&) {
        scanner.fail_here(ParseFailureReason::OutOfMemory);
    }
    result.failure = scanner.failure();
    if (result.failure.reason != ParseFailureReason::None) result.tree.reset();
    return result;
}

std::unique_ptr<TsxJSONbase> TsxJSON::ParseText(std::string_view txt) noexcept {
    return parse_with_reason(txt).tree;
}

}  // namespace nettoyer
