// The tabs the cleaning rules take out of a document, told by where they
// stood and what they showed: the tabs are noted before the rules run, and
// those whose nodes are gone from the tab lists afterwards are the removed
// ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/JsonObject.h"

namespace nettoyer {

// A tab a clean removes: its window's and its own position in the
// document, from 1, and the title and address of the entry it shows
// (none when it has none as a string).
struct RemovedTab {
    std::int32_t window = 0;
    std::int32_t tab = 0;
    std::optional<std::u16string> title;
    std::optional<std::u16string> url;

    bool operator==(const RemovedTab&) const = default;
};

// A tab as it stood before the rules ran: its node, which only a kept tab
// still is afterwards, and how it is told.
struct NotedTab {
    const TsxJSONbase* node;
    RemovedTab told;
};

// Every tab object of every window's tab list of `root`, in the
// document's order.
std::vector<NotedTab> note_tabs(const TsxJSONobject& root);

// The tabs of `before` (note_tabs of the same document before the rules
// ran) that `root`'s tab lists no longer hold, in the document's order.
std::vector<RemovedTab> tabs_removed(std::vector<NotedTab> before, const TsxJSONobject& root);

}  // namespace nettoyer
