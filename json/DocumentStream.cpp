#include "json/DocumentStream.h"

#include "json/JsonScanner.h"

namespace nettoyer {

NextDocument next_document(std::string_view text, std::size_t from) {
    JsonScanner scanner(text, from);
    const JsonToken first = scanner.next();
    // The first token fails for want of text only where nothing but white
    // space is left: every other failure has a byte to stop at.
    if (first == JsonToken::Failed && scanner.failure().reason == ParseFailureReason::UnexpectedEnd) return {};
    if (!scanner.skip_value(first)) return {true, scanner.failure(), 0};
    return {true, {}, scanner.offset()};
}

}  // namespace nettoyer
