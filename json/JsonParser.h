// The parser with its reason: what ParseText does, plus why and where a
// text gave no tree. For the library's own callers (the run, the tool);
// ParseText's answer stays the tree or none.
#pragma once

#include <memory>
#include <string_view>

#include "json/JsonBase.h"
#include "json/ParseFailure.h"

namespace nettoyer {

struct ParseResult {
    std::unique_ptr<TsxJSONbase> tree;  // none exactly when failure.reason is not None
    ParseFailure failure;
};

// Parses as ParseText does; raises nothing (exhausted memory is the
// OutOfMemory failure).
ParseResult parse_with_reason(std::string_view text) noexcept;

}  // namespace nettoyer
