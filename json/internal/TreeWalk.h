// The walk both writers of a tree make (json/JsonText.h's GenerateText and
// GenerateIndentedText, and their kin).
#pragma once

#include "json/JsonBase.h"
#include "json/internal/TextFormatter.h"

namespace nettoyer::json_internal {

// Hands `node` and every node below it to `format`, in document order. A
// null node, or one of a class the writers do not know, is handed over as
// nothing.
void write_tree(const TsxJSONbase* node, TextFormatter& format);

}  // namespace nettoyer::json_internal
