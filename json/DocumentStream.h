// A text that holds JSON documents one after another, white space between
// them or none where one ends anyway ({}{}, 1 2, [1]"a"), as jq reads a
// stream: where each lies, as the lenient reader reads it. The parser
// itself reads one document and never looks past it.
#pragma once

#include <cstddef>
#include <string_view>

#include "json/ParseFailure.h"

namespace nettoyer {

struct NextDocument {
    bool found = false;    // false: nothing but white space is left
    ParseFailure failure;  // a reason of None when the document parses
    std::size_t end = 0;   // just past the document, when it parses
};

// The document after the white space at byte `from` of `text`, read as
// ParseText reads a text: a byte-order mark is passed over at the text's
// start only, and failures count their bytes from the text's start. The
// bytes from `from` to `end` are then a text ParseText takes, and whose
// reformatting (TextReformat.h) is the document's.
NextDocument next_document(std::string_view text, std::size_t from);

}  // namespace nettoyer
