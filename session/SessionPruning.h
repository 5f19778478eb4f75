// The cleaning rules applied to a loaded session document: the root keeps
// only "windows", "version" and "global"; every window keeps only its
// "tabs"; every tab list keeps only its pinned tabs and the elements that
// are not objects. Names compare exactly, code unit by code unit.
#pragma once

#include <cstdint>
#include <optional>

#include "json/JsonObject.h"

namespace nettoyer {

struct PruneCounts {
    std::int32_t root_members_removed = 0;
    std::int32_t windows = 0;                 // elements of the windows list
    std::int32_t window_members_removed = 0;  // members other than "tabs"
    std::int32_t tabs_before = 0;             // elements of the tab lists
    std::int32_t tabs_after = 0;
    std::int32_t pinned_tabs = 0;             // tab objects kept as pinned
};

enum class PruneResult {
    Pruned,     // the document is cleaned
    NoWindows,  // after the root was reduced, no "windows" list was found
};

// Cleans `root` in place and counts what it did into `counts`.
//
// The kept root members are located before anything is removed and the
// root is then reduced from its last member down, so every other member,
// further occurrences of a kept name included, goes. When the root then
// holds no "windows" list the windows are left alone and NoWindows is the
// answer. Tab lists lose elements through the list removal that moves the
// last element into the freed position, so the kept tabs may change order.
//
// Raises InvalidCast when a tab object's "pinned" is present but not a
// boolean; the document is then partly cleaned and must not be saved.
PruneResult prune_session(TsxJSONobject& root, PruneCounts& counts);

// Where a tab's "pinned" is neither absent nor a boolean: the window's and
// the tab's positions, from 0, and the kind of the value.
struct PinnedFault {
    std::int32_t window = 0;
    std::int32_t tab = 0;
    TsxJSONtypes kind = jsBase;
};

// The tab at which prune_session raised InvalidCast on `root`, found in the
// document as that left it. The rules visit the windows from the first on
// and each tab list from its last element down, and a removal only moves
// an element that was visited already, so the first window that still
// holds such a tab and its last such tab are the one, at the position it
// had from the start. Nothing when no tab has such a "pinned".
std::optional<PinnedFault> find_pinned_fault(const TsxJSONobject& root);

}  // namespace nettoyer
