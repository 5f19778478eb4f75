// ParseText: the tree builder driven over the whole text by the scanner,
// which holds the grammar.
#include "json/JsonParser.h"

#include <new>

#include "json/JsonScanner.h"
#include "json/JsonText.h"
#include "json/JsonTreeBuilder.h"
#include "json/internal/NodePool.h"

namespace nettoyer {
using json_internal::NodePool;

ParseResult parse_with_reason(std::string_view text) noexcept {
    JsonScanner scanner(text);
    ParseResult result;
    try {
        const JsonTreeBuilder::Document document;
        NodePool::record_containers();
        result.tree = JsonTreeBuilder::build(scanner, scanner.next());
        // Nothing but the builder made or changed the document's nodes.
        if (result.tree != nullptr) NodePool::seal_document();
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
