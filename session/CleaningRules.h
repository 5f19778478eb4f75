// What a clean keeps, stated once for each of the two forms a clean
// writes. Both ways of cleaning apply them through apply_cleaning_rules:
// prune_session on the tree the parser built, and the projection on the
// tree it built while it read the text (which left out what root_keeps,
// window_keeps and read_tab_element say goes).
//
// kExportRules, what the library's export and a clean's sibling files
// keep, which hosts rely on byte for byte:
// - The root keeps its "windows" and the members named in
//   root_kept_whole ("version", "global"), each as it was loaded; every
//   other member goes, further occurrences of a kept name included.
// - A window (an object in the windows list) keeps only its kTabsMember
//   ("tabs") members; a "tabs" that is a list is a tab list, anything else
//   stays as it is. Elements of the windows list that are not objects stay.
// - A tab list keeps its elements that are not objects and the tab objects
//   whose "pinned" is true. A tab without "pinned" goes; a "pinned" that is
//   no boolean stops the rules. The kept tabs may change order.
//
// kBrowserRules, what a session the browser will read keeps: what the
// browser's own start without the previous windows keeps, less the tabs it
// would list as closed, plus what it counts crashes with:
// - The root keeps "windows", "version", "global", "session" (the crash
//   count) and "savedGroups", each saved group for good (without the mark
//   that drops it when the previous windows come back); "cookies" only
//   where a pinned tab stays.
// - A window keeps its pinned tabs in their order, and the restore page
//   the browser shows after crashes, whose session in its form data is
//   cleaned by these same rules; a window that keeps neither goes, the
//   others keeping their order. A kept window keeps its last "tabs" and
//   its place (width, height, screenX, screenY, sizemode, sidebar), its
//   "selected" moved to the same tab (or dropped when that tab went), and
//   carries "_closedTabs" and "closedGroups" as empty lists, without which
//   the browser takes the file for invalid.
// Names compare exactly, code unit by code unit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "json/JsonObject.h"
#include "session/SessionView.h"

namespace nettoyer {

// The root members the export keeps whole besides "windows".
inline constexpr std::u16string_view kRootMembersKeptWhole[] = {
    kVersionMember,
    kGlobalMember,
};

// The browser's: what its own start keeps, and the crash count.
inline constexpr std::u16string_view kBrowserRootKeptWhole[] = {
    kVersionMember,
    kGlobalMember,
    kSessionMember,
    kSavedGroupsMember,
};
inline constexpr std::u16string_view kBrowserRootKeptWithTabs[] = {kCookiesMember};
// A kept window's place, kept as it was.
inline constexpr std::u16string_view kBrowserWindowPlace[] = {
    u"width", u"height", u"screenX", u"screenY", u"sizemode", u"sidebar",
};
// The window's lists of closed tabs and groups, kept empty.
inline constexpr std::u16string_view kBrowserWindowEmptied[] = {kClosedTabsMember, kClosedGroupsMember};

struct CleaningRules {
    // Root members kept whole besides "windows", and those kept only where
    // a pinned tab stays.
    std::span<const std::u16string_view> root_kept_whole = kRootMembersKeptWhole;
    std::span<const std::u16string_view> root_kept_with_tabs = {};
    // The browser's form of a window (below); the export's keeps "tabs" only.
    bool browser_windows = false;
    std::span<const std::u16string_view> window_place = {};
    std::span<const std::u16string_view> window_emptied = {};
};

inline constexpr CleaningRules kExportRules{};
inline constexpr CleaningRules kBrowserRules{kBrowserRootKeptWhole, kBrowserRootKeptWithTabs, true,
                                            kBrowserWindowPlace, kBrowserWindowEmptied};

// Whether the root keeps (one occurrence of) the member whose name is
// spelled in UTF-8 by `name`. The kept names are ASCII.
bool root_keeps(const CleaningRules& rules, std::string_view name);
// Whether a window keeps, or the rules read, its member spelled `name`.
bool window_keeps(const CleaningRules& rules, std::string_view name);

// What the rules read of an element of a tab list: whether it is a tab
// (an object) and, if so, what its "pinned" says and, when that is no
// boolean, its kind.
struct TabElement {
    bool is_tab = false;
    PinnedState pinned = PinnedState::No;
    TsxJSONtypes pinned_kind = jsBase;
    // Whether the tab holds form data, as the browser's restore page does.
    bool form_data = false;
};

// What the rules read of `element` as it stands.
TabElement read_tab_element(const TsxJSONbase* element);
// Whether the rules may keep the tab so read, and so read it whole: a
// pinned tab, and under the browser's rules one that may be a restore page.
bool may_keep_tab(const CleaningRules& rules, const TabElement& tab);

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
    // The browser's rules only:
    std::int32_t windows_removed = 0;         // windows that kept no tab
    std::int32_t window_members_added = 0;    // empty closed lists a window lacked
    std::int32_t restore_pages = 0;           // restore pages cleaned inside
    std::int32_t restore_pages_left = 0;      // kept as they were: no session inside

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
