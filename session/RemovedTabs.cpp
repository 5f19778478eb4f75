/*
 * Finds removed tabs by comparing node addresses across two walks of the same tree, one before the
 * rules run and one after. Titles and addresses are copied out in the first walk, since a removed
 * node may be gone by the second. A reparsed copy of the document would not do for the second
 * walk, as its nodes are different ones.
 */
#include "session/RemovedTabs.h"

#include <set>
#include <string_view>

#include "json/uSxJSON.h"
#include "session/SessionView.h"

namespace nettoyer {
namespace {

std::optional<std::u16string> text_of(const TsxJSONbase* node, std::u16string_view name) {
    const TsxJSONbase* value = member_of(node, name);
    const TsxJSONstring* text = value != nullptr ? value->As<TsxJSONstring>() : nullptr;
    if (text == nullptr) return std::nullopt;
    return text->AsText();
}

}  // namespace

std::vector<NotedTab> note_tabs(const TsxJSONobject& root) {
    std::vector<NotedTab> noted;
    const TsxJSONlist* windows = list_member(&root, kWindowsMember);
    for (std::int32_t w = 0; windows != nullptr && w < windows->Count(); ++w) {
        const TsxJSONlist* tabs = list_member(windows->Child(w), kTabsMember);
        for (std::int32_t t = 0; tabs != nullptr && t < tabs->Count(); ++t) {
            const TsxJSONbase* tab = tabs->Child(t);
            // The skipped element still counts as a position: in [null, {...}] the object is told
            // as tab 2.
            if (as_object(tab) == nullptr) continue;
            const TsxJSONbase* entry = current_entry(tab);
            noted.push_back({tab, {w + 1, t + 1, text_of(entry, u"title"), text_of(entry, u"url")}});
        }
    }
    return noted;
}

// A removed node's address cannot be one of the kept: they all lived side
// by side before the rules ran, which only take nodes away.
std::vector<RemovedTab> tabs_removed(std::vector<NotedTab> before, const TsxJSONobject& root) {
    std::set<const TsxJSONbase*> kept;
    for (const NotedTab& tab : note_tabs(root)) kept.insert(tab.node);
    std::vector<RemovedTab> removed;
    for (NotedTab& tab : before) {
        // The noted pointer is only compared here, never followed.
        if (!kept.contains(tab.node)) removed.push_back(std::move(tab.told));
    }
    return removed;
}

}  // namespace nettoyer
