#include "session/SessionPruning.h"

#include "session/SessionView.h"

namespace nettoyer {
namespace {

// The positions are taken before any removal. Going downward keeps them
// valid: removing position i moves nothing below i.
void prune_root(TsxJSONobject& root, PruneCounts& counts) {
    const std::int32_t windows = root.IndexOfName(std::u16string(kWindowsMember));
    const std::int32_t version = root.IndexOfName(std::u16string(kVersionMember));
    const std::int32_t global = root.IndexOfName(std::u16string(kGlobalMember));
    for (std::int32_t i = root.Count() - 1; i >= 0; --i) {
        if (i != windows && i != version && i != global) {
            root.Delete(i);
            ++counts.root_members_removed;
        }
    }
}

// An object without "pinned" counts as not pinned; is_pinned raises for a
// "pinned" of any other kind.
void prune_tabs(TsxJSONlist& tabs, PruneCounts& counts) {
    counts.tabs_before += tabs.Count();
    for (std::int32_t k = tabs.Count() - 1; k >= 0; --k) {
        TsxJSONobject* tab = as_object(tabs.Child(k));
        if (tab == nullptr) continue;
        if (is_pinned(*tab)) {
            ++counts.pinned_tabs;
        } else {
            tabs.Delete(k);
        }
    }
    counts.tabs_after += tabs.Count();
}

void prune_window(TsxJSONobject& window, PruneCounts& counts) {
    for (std::int32_t j = window.Count() - 1; j >= 0; --j) {
        const TsxJSONobjectmethod* member = window.Member(j);
        if (member->Name() != kTabsMember) {
            window.Delete(j);
            ++counts.window_members_removed;
        } else if (TsxJSONlist* tabs = as_list(member->ObjValue())) {
            prune_tabs(*tabs, counts);
        }
    }
}

// The last tab of `tabs` whose "pinned" is no boolean.
std::optional<PinnedFault> pinned_fault_in(const TsxJSONlist& tabs, std::int32_t window) {
    for (std::int32_t k = tabs.Count() - 1; k >= 0; --k) {
        const TsxJSONobject* tab = as_object(tabs.Child(k));
        if (tab != nullptr && pinned_state(*tab) == PinnedState::NotABoolean) {
            return PinnedFault{window, k, member_of(tab, kPinnedMember)->SelfType()};
        }
    }
    return std::nullopt;
}

// The window's tab lists in the order the rules prune them: last member first.
std::optional<PinnedFault> pinned_fault_in(const TsxJSONobject& window, std::int32_t position) {
    for (std::int32_t j = window.Count() - 1; j >= 0; --j) {
        const TsxJSONobjectmethod* member = window.Member(j);
        const TsxJSONlist* tabs = member->Name() == kTabsMember ? as_list(member->ObjValue()) : nullptr;
        if (tabs == nullptr) continue;
        if (std::optional<PinnedFault> fault = pinned_fault_in(*tabs, position)) return fault;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PinnedFault> find_pinned_fault(const TsxJSONobject& root) {
    const TsxJSONlist* windows = list_member(&root, kWindowsMember);
    if (windows == nullptr) return std::nullopt;
    for (std::int32_t i = 0; i < windows->Count(); ++i) {
        const TsxJSONobject* window = as_object(windows->Child(i));
        if (window == nullptr) continue;
        if (std::optional<PinnedFault> fault = pinned_fault_in(*window, i)) return fault;
    }
    return std::nullopt;
}

PruneResult prune_session(TsxJSONobject& root, PruneCounts& counts) {
    prune_root(root, counts);
    TsxJSONlist* windows = as_list(root.OldGetField(std::u16string(kWindowsMember)));
    if (windows == nullptr) return PruneResult::NoWindows;
    const std::int32_t count = windows->Count();
    counts.windows = count;
    for (std::int32_t i = 0; i < count; ++i) {
        if (TsxJSONobject* window = as_object(windows->Child(i))) prune_window(*window, counts);
    }
    return PruneResult::Pruned;
}

}  // namespace nettoyer
