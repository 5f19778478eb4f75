#include "session/SessionPruning.h"

#include "json/JsonScalars.h"

namespace nettoyer {
namespace {

constexpr std::u16string_view kWindows = u"windows";
constexpr std::u16string_view kVersion = u"version";
constexpr std::u16string_view kGlobal = u"global";
constexpr std::u16string_view kTabs = u"tabs";
const std::u16string kPinned = u"pinned";

TsxJSONobject* as_object(TsxJSONbase* node) {
    return node != nullptr && node->SelfType() == jsObject ? static_cast<TsxJSONobject*>(node) : nullptr;
}

TsxJSONlist* as_list(TsxJSONbase* node) {
    return node != nullptr && node->SelfType() == jsList ? static_cast<TsxJSONlist*>(node) : nullptr;
}

// The positions are taken before any removal. Going downward keeps them
// valid: removing position i moves nothing below i.
void prune_root(TsxJSONobject& root, PruneCounts& counts) {
    const std::int32_t windows = root.IndexOfName(std::u16string(kWindows));
    const std::int32_t version = root.IndexOfName(std::u16string(kVersion));
    const std::int32_t global = root.IndexOfName(std::u16string(kGlobal));
    for (std::int32_t i = root.Count() - 1; i >= 0; --i) {
        if (i != windows && i != version && i != global) {
            root.Delete(i);
            ++counts.root_members_removed;
        }
    }
}

// An object without "pinned" counts as not pinned; getBoolean raises for a
// "pinned" of any other kind.
void prune_tabs(TsxJSONlist& tabs, PruneCounts& counts) {
    counts.tabs_before += tabs.Count();
    for (std::int32_t k = tabs.Count() - 1; k >= 0; --k) {
        TsxJSONobject* tab = as_object(tabs.Child(k));
        if (tab == nullptr) continue;
        if (tab->getBoolean(kPinned)) {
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
        if (member->Name() != kTabs) {
            window.Delete(j);
            ++counts.window_members_removed;
        } else if (TsxJSONlist* tabs = as_list(member->ObjValue())) {
            prune_tabs(*tabs, counts);
        }
    }
}

}  // namespace

PruneResult prune_session(TsxJSONobject& root, PruneCounts& counts) {
    prune_root(root, counts);
    TsxJSONlist* windows = as_list(root.OldGetField(std::u16string(kWindows)));
    if (windows == nullptr) return PruneResult::NoWindows;
    const std::int32_t count = windows->Count();
    counts.windows = count;
    for (std::int32_t i = 0; i < count; ++i) {
        if (TsxJSONobject* window = as_object(windows->Child(i))) prune_window(*window, counts);
    }
    return PruneResult::Pruned;
}

}  // namespace nettoyer
