// The cleaning rules, stated once. Both ways of cleaning apply them
// through apply_cleaning_rules: prune_session on the tree the parser
// built, and the projection on the tree it built while it read the text
// (which left out what root_keeps and kTabsMember say goes).
//
// - The root keeps its "windows" and the members named in the rules'
//   root_kept_whole ("version", "global"), each as it was loaded; every
//   other member goes, further occurrences of a kept name included.
// - A window (an object in the windows list) keeps only its kTabsMember
//   ("tabs") members; a "tabs" that is a list is a tab list, anything else
//   stays as it is. Elements of the windows list that are not objects stay.
// - A tab list keeps its elements that are not objects and the tab objects
//   whose "pinned" is true. A tab without "pinned" goes; a "pinned" that is
//   no boolean stops the rules.
// Names compare exactly, code unit by code unit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "json/JsonObject.h"
#include "session/SessionView.h"

namespace nettoyer {

// The root members kept whole besides "windows", in ASCII. A member added
// here is kept by both ways of cleaning.
inline constexpr std::u16string_view kRootMembersKeptWhole[] = {
    kVersionMember,
    kGlobalMember,
};

struct CleaningRules {
    std::span<const std::u16string_view> root_kept_whole = kRootMembersKeptWhole;
};

inline constexpr CleaningRules kSessionRules{};

// Whether the root keeps (one occurrence of) the member whose name is
// spelled in UTF-8 by `name`. The kept names are ASCII.
bool root_keeps(const CleaningRules& rules, std::string_view name);

// What the rules read of an element of a tab list: whether it is a tab
// (an object) and, if so, what its "pinned" says and, when that is no
// boolean, its kind.
struct TabElement {
    bool is_tab = false;
    PinnedState pinned = PinnedState::No;
    TsxJSONtypes pinned_kind = jsBase;
};

// What the rules read of `element` as it stands.
TabElement read_tab_element(const TsxJSONbase* element);

// Where the rules read a tab list's elements from: by default the
// elements themselves.
class TabReader {
public:
    virtual ~TabReader() = default;
    // Element `k` of `tabs` as it stood in the loaded document.
    virtual TabElement read(const TsxJSONlist& tabs, std::int32_t k) const;
};

struct PruneCounts {
    std::int32_t root_members_removed = 0;
    std::int32_t windows = 0;                 // elements of the windows list
    std::int32_t window_members_removed = 0;  // members other than "tabs"
    std::int32_t tabs_before = 0;             // elements of the tab lists
    std::int32_t tabs_after = 0;
    std::int32_t pinned_tabs = 0;             // tab objects kept as pinned

    bool operator==(const PruneCounts&) const = default;
};

// Where a tab's "pinned" is neither absent nor a boolean: the window's and
// the tab's positions, from 0, as they stood in the loaded document, and
// the kind of the value.
struct PinnedFault {
    std::int32_t window = 0;
    std::int32_t tab = 0;
    TsxJSONtypes kind = jsBase;
};

enum class PruneResult {
    Pruned,            // the document is cleaned
    NoWindows,         // after the root was reduced, no "windows" list was found
    PinnedNotBoolean,  // the rules stopped at pinned_fault; the document is partly cleaned
};

struct Pruning {
    PruneResult result = PruneResult::Pruned;
    PruneCounts counts;  // complete when Pruned
    std::optional<PinnedFault> pinned_fault;
};

// Cleans `root` in place, in this order:
//
// The kept root members are located before anything is removed and the
// root is then reduced from its last member down, so positions taken
// stay valid. The windows are visited from the first, each window's
// members from the last and each tab list from its last element down. A
// tab leaves its list through the list's removal, which moves the last
// element into the freed position, so the kept tabs may change order; the
// element moved was visited already, so each position holds, when it is
// visited, the element that was there from the start. The rules stop at
// the first tab so visited whose "pinned" is no boolean, and name it by
// those positions. The tabs are read through `tabs`.
Pruning apply_cleaning_rules(TsxJSONobject& root, const CleaningRules& rules, const TabReader& tabs);

}  // namespace nettoyer
