/*
 * Reduces a loaded session tree in place, from the root through its windows to their tabs, and
 * tallies what goes. One RulesWalk carries a single Pruning through these steps. A false from the
 * tab step passes up through the window step to run, which stops there and undoes no earlier
 * deletion. root_keeps answers for the root by name alone, without a tree.
 */
#include "session/CleaningRules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "json/JsonScanner.h"

namespace nettoyer {
namespace {

class RulesWalk {
public:
    RulesWalk(const CleaningRules& rules, const TabReader& tabs) : rules_(rules), tabs_(tabs) {}

    Pruning run(TsxJSONobject& root);

private:
    void prune_root(TsxJSONobject& root);
    // Each answers false where the rules stop.
    bool prune_window(TsxJSONobject& window, std::int32_t position);
    bool prune_tabs(TsxJSONlist& tabs, std::int32_t window);

    // Held by reference, so the rules and the reader must outlive the walk.
    const CleaningRules& rules_;
    const TabReader& tabs_;
    Pruning pruning_;
};

Pruning RulesWalk::run(TsxJSONobject& root) {
    prune_root(root);
    TsxJSONlist* windows = as_list(root.OldGetField(std::u16string(kWindowsMember)));
    if (windows == nullptr) {
        pruning_.result = PruneResult::NoWindows;
        return pruning_;
    }
    const std::int32_t count = windows->Count();
    // Counts list elements that are not objects too, though the loop passes over them.
    pruning_.counts.windows = count;
    for (std::int32_t i = 0; i < count; ++i) {
        TsxJSONobject* window = as_object(windows->Child(i));
        if (window != nullptr && !prune_window(*window, i)) {
            pruning_.result = PruneResult::PinnedNotBoolean;
            break;
        }
    }
    return pruning_;
}

void RulesWalk::prune_root(TsxJSONobject& root) {
    // Holds one position per name, so a repeated name is spared in one place only: of two
    // "windows" members, one is deleted and counted as removed.
    std::vector<std::int32_t> kept{root.IndexOfName(std::u16string(kWindowsMember))};
    for (const std::u16string_view name : rules_.root_kept_whole) kept.push_back(root.IndexOfName(std::u16string(name)));
    for (std::int32_t i = root.Count() - 1; i >= 0; --i) {
        if (std::find(kept.begin(), kept.end(), i) == kept.end()) {
            root.Delete(i);
            ++pruning_.counts.root_members_removed;
        }
    }
}

bool RulesWalk::prune_window(TsxJSONobject& window, std::int32_t position) {
    for (std::int32_t j = window.Count() - 1; j >= 0; --j) {
        const TsxJSONobjectmethod* member = window.Member(j);
        if (member->Name() != kTabsMember) {
            window.Delete(j);
            ++pruning_.counts.window_members_removed;
        } else if (TsxJSONlist* tabs = as_list(member->ObjValue())) {
            // Leaves at once, so members before j stay unvisited and in place.
            if (!prune_tabs(*tabs, position)) return false;
        }
    }
    return true;
}

// With A unpinned and B and C pinned, k = 2 and 1 keep C and B; deleting A at 0 moves C there,
// leaving C, B: tabs_before 3, tabs_after 2, pinned_tabs 2.
bool RulesWalk::prune_tabs(TsxJSONlist& tabs, std::int32_t window) {
    PruneCounts& counts = pruning_.counts;
    counts.tabs_before += tabs.Count();
    for (std::int32_t k = tabs.Count() - 1; k >= 0; --k) {
        const TabElement element = tabs_.read(tabs, k);
        if (!element.is_tab) continue;
        switch (element.pinned) {
            case PinnedState::Yes: ++counts.pinned_tabs; break;
            case PinnedState::No: tabs.Delete(k); break;
            case PinnedState::NotABoolean:
                // Returning here skips tabs_after for this list, while its tabs_before and
                // pinned_tabs are already counted.
                pruning_.pinned_fault = PinnedFault{window, k, element.pinned_kind};
                return false;
        }
    }
    counts.tabs_after += tabs.Count();
    return true;
}

}  // namespace

bool root_keeps(const CleaningRules& rules, std::string_view name) {
    const auto spells = [name](std::u16string_view kept) { return equals_ascii(name, kept); };
    return spells(kWindowsMember) || std::any_of(rules.root_kept_whole.begin(), rules.root_kept_whole.end(), spells);
}

TabElement TabReader::read(const TsxJSONlist& tabs, std::int32_t k) const { return read_tab_element(tabs.Child(k)); }

TabElement read_tab_element(const TsxJSONbase* element) {
    const TsxJSONobject* tab = as_object(element);
    if (tab == nullptr) return {};
    const PinnedState pinned = pinned_state(*tab);
    // The member is looked up only for NotABoolean, a state that implies it is present; otherwise
    // jsBase fills the field.
    const TsxJSONtypes kind = pinned == PinnedState::NotABoolean ? member_of(tab, kPinnedMember)->SelfType() : jsBase;
    return {true, pinned, kind};
}

Pruning apply_cleaning_rules(TsxJSONobject& root, const CleaningRules& rules, const TabReader& tabs) {
    return RulesWalk(rules, tabs).run(root);
}

}  // namespace nettoyer
