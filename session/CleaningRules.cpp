#include "session/CleaningRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/JsonScalars.h"
#include "json/JsonScanner.h"

namespace nettoyer {
namespace {

bool named_in(std::span<const std::u16string_view> names, std::u16string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool spelled_in(std::span<const std::u16string_view> names, std::string_view name) {
    return std::any_of(names.begin(), names.end(), [name](std::u16string_view kept) { return equals_ascii(name, kept); });
}

// The pages the browser shows in place of a session it would not restore
// by itself, with that session in their form data.
constexpr std::u16string_view kRestorePages[] = {u"about:sessionrestore", u"about:welcomeback"};

// The mark of a saved group to drop when the previous windows come back.
constexpr std::u16string_view kRemoveAfterRestore = u"removeAfterRestore";

// The session in the form data of a tab that is a restore page: none when
// the tab is none; `found` says whether the tab is such a page at all.
struct RestorePage {
    bool found = false;
    TsxJSONobject* session = nullptr;  // a session the rules can clean
};

// The value of the member `name` of `node`, to change; none when `node`
// is no object or has no such member.
TsxJSONbase* field(TsxJSONbase* node, std::u16string_view name) {
    TsxJSONobject* object = as_object(node);
    return object != nullptr ? object->OldGetField(std::u16string(name)) : nullptr;
}

RestorePage restore_page_of(TsxJSONbase* element) {
    TsxJSONbase* form = field(element, kFormDataMember);
    const TsxJSONbase* url = member_of(form, u"url");
    const TsxJSONstring* text = url != nullptr ? url->As<TsxJSONstring>() : nullptr;
    if (text == nullptr || !named_in(kRestorePages, text->AsText())) return {};
    TsxJSONobject* session = as_object(field(field(form, u"id"), u"sessionData"));
    return {true, list_member(session, kWindowsMember) != nullptr ? session : nullptr};
}

// The tab list of a window the browser's rules read: its last "tabs".
TsxJSONlist* browser_tabs(const TsxJSONobject& window) {
    for (std::int32_t j = window.Count() - 1; j >= 0; --j) {
        const TsxJSONobjectmethod* member = window.Member(j);
        if (member->Name() == kTabsMember) return as_list(member->ObjValue());
    }
    return nullptr;
}

// Whether the browser's rules clean `session` without stopping at a tab,
// so that a session they cannot clean is left whole.
bool pinned_all_boolean(const TsxJSONobject& session) {
    const TsxJSONlist* windows = list_member(&session, kWindowsMember);
    for (std::int32_t i = 0; windows != nullptr && i < windows->Count(); ++i) {
        const TsxJSONobject* window = as_object(windows->Child(i));
        const TsxJSONlist* tabs = window != nullptr ? browser_tabs(*window) : nullptr;
        for (std::int32_t k = 0; tabs != nullptr && k < tabs->Count(); ++k) {
            if (read_tab_element(tabs->Child(k)).pinned == PinnedState::NotABoolean) return false;
        }
    }
    return true;
}

// The window's "selected" as the browser reads it: a tab's position from
// 1, 1 when it is missing or no whole number.
std::int32_t selected_position(const TsxJSONobject& window) {
    const TsxJSONbase* selected = member_of(&window, kSelectedMember);
    const TsxJSONnumber* number = selected != nullptr ? selected->As<TsxJSONnumber>() : nullptr;
    if (number == nullptr) return 1;
    const long double value = number->AsExtended();
    if (value < 1 || value > INT32_MAX || std::floor(value) != value) return 1;
    return static_cast<std::int32_t>(value);
}

bool is_number(const TsxJSONbase* value, std::int32_t n) {
    const TsxJSONnumber* number = value != nullptr ? value->As<TsxJSONnumber>() : nullptr;
    return number != nullptr && number->AsExtended() == n;
}

class RulesWalk {
public:
    RulesWalk(const CleaningRules& rules, const TabReader& tabs) : rules_(rules), tabs_(tabs) {}

    Pruning run(TsxJSONobject& root);

private:
    void prune_root(TsxJSONobject& root);
    // Each answers false where the rules stop.
    bool prune_window(TsxJSONobject& window, std::int32_t position);
    bool prune_tabs(TsxJSONlist& tabs, std::int32_t window);
    // The browser's form; a window that keeps no tab goes.
    bool prune_windows_as_browser(TsxJSONlist& windows);
    // Whether the window keeps a tab; nothing when the rules stopped.
    std::optional<bool> prune_browser_window(TsxJSONobject& window, std::int32_t position);
    // Whether a window keeps the first member named `name` met from its
    // last, whose value is `list` (none when no list); `tabs` is the tab
    // list the rules read.
    bool keeps_window_member(std::u16string_view name, const TsxJSONlist* list, const TsxJSONlist* tabs) const;
    // The tabs a window keeps: how many, and the new position of the tab
    // at `selected` (0 when it went); nothing when the rules stopped.
    struct KeptTabs {
        std::int32_t count = 0;
        std::int32_t selected = 0;
    };
    std::optional<KeptTabs> keep_browser_tabs(TsxJSONlist& tabs, std::int32_t window, std::int32_t selected);
    bool keeps_restore_page(TsxJSONbase* element);
    void settle_browser_window(TsxJSONobject& window, std::int32_t selected_after);
    void drop_root_members_kept_with_tabs(TsxJSONobject& root);
    void keep_saved_groups_for_good(TsxJSONobject& root);

    const CleaningRules& rules_;
    const TabReader& tabs_;
    Pruning pruning_;
    // Whether a pinned tab of this session (not of one in a restore page)
    // stays.
    bool pinned_kept_ = false;
};

Pruning RulesWalk::run(TsxJSONobject& root) {
    prune_root(root);
    TsxJSONlist* windows = as_list(root.OldGetField(std::u16string(kWindowsMember)));
    if (windows == nullptr) {
        pruning_.result = PruneResult::NoWindows;
        return pruning_;
    }
    const std::int32_t count = windows->Count();
    pruning_.counts.windows = count;
    if (rules_.browser_windows) {
        keep_saved_groups_for_good(root);
        if (!prune_windows_as_browser(*windows)) pruning_.result = PruneResult::PinnedNotBoolean;
        if (!pinned_kept_) drop_root_members_kept_with_tabs(root);
        return pruning_;
    }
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
    std::vector<std::int32_t> kept{root.IndexOfName(std::u16string(kWindowsMember))};
    for (const std::u16string_view name : rules_.root_kept_whole) kept.push_back(root.IndexOfName(std::u16string(name)));
    for (const std::u16string_view name : rules_.root_kept_with_tabs)
        kept.push_back(root.IndexOfName(std::u16string(name)));
    for (std::int32_t i = root.Count() - 1; i >= 0; --i) {
        if (std::find(kept.begin(), kept.end(), i) == kept.end()) {
            root.Delete(i);
            ++pruning_.counts.root_members_removed;
        }
    }
}

// The browser marks a saved group made of an open one at its start, to
// drop it should the previous windows come back; its own start of pinned
// tabs keeps every saved group for good, and so does a clean, which
// leaves no previous windows to come back.
void RulesWalk::keep_saved_groups_for_good(TsxJSONobject& root) {
    TsxJSONlist* groups = as_list(field(&root, kSavedGroupsMember));
    for (std::int32_t i = 0; groups != nullptr && i < groups->Count(); ++i) {
        TsxJSONobject* group = as_object(groups->Child(i));
        for (std::int32_t j = group != nullptr ? group->Count() - 1 : -1; j >= 0; --j) {
            if (group->Member(j)->Name() == kRemoveAfterRestore) group->Delete(j);
        }
    }
}

// The reduced root holds one member of each kept name.
void RulesWalk::drop_root_members_kept_with_tabs(TsxJSONobject& root) {
    for (std::int32_t i = root.Count() - 1; i >= 0; --i) {
        if (named_in(rules_.root_kept_with_tabs, root.Member(i)->Name())) {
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

// Windows that are no objects stay, as in the export's rules.
bool RulesWalk::prune_windows_as_browser(TsxJSONlist& windows) {
    std::vector<bool> gone(static_cast<std::size_t>(windows.Count()), false);
    for (std::int32_t i = 0; i < windows.Count(); ++i) {
        TsxJSONobject* window = as_object(windows.Child(i));
        if (window == nullptr) continue;
        const std::optional<bool> keeps = prune_browser_window(*window, i);
        if (!keeps) return false;
        gone[static_cast<std::size_t>(i)] = !*keeps;
    }
    pruning_.counts.windows_removed += static_cast<std::int32_t>(std::count(gone.begin(), gone.end(), true));
    windows.DeleteMarked(gone);
    return true;
}

// The members are visited from the last, and of a repeated name the last
// is kept, as the browser's reading keeps it.
std::optional<bool> RulesWalk::prune_browser_window(TsxJSONobject& window, std::int32_t position) {
    TsxJSONlist* tabs = browser_tabs(window);
    std::vector<std::u16string_view> seen;
    for (std::int32_t j = window.Count() - 1; j >= 0; --j) {
        const TsxJSONobjectmethod* member = window.Member(j);
        const std::u16string& name = member->Name();
        if (!named_in(seen, name) && keeps_window_member(name, as_list(member->ObjValue()), tabs)) {
            seen.push_back(name);
        } else {
            window.Delete(j);
            ++pruning_.counts.window_members_removed;
        }
    }
    if (tabs == nullptr) return false;
    const std::int32_t selected = selected_position(window);
    const std::optional<KeptTabs> kept = keep_browser_tabs(*tabs, position, selected);
    if (!kept) return std::nullopt;
    if (kept->count > 0) settle_browser_window(window, kept->selected);
    return kept->count > 0;
}

// The last "tabs", when it is `tabs`; the closed lists when they are
// empty lists; "selected" and the window's place.
bool RulesWalk::keeps_window_member(std::u16string_view name, const TsxJSONlist* list,
                                    const TsxJSONlist* tabs) const {
    if (name == kTabsMember) return list == tabs;
    if (named_in(rules_.window_emptied, name)) return list != nullptr && list->Count() == 0;
    return name == kSelectedMember || named_in(rules_.window_place, name);
}

// Keeps the pinned tabs and the restore pages in their order.
std::optional<RulesWalk::KeptTabs> RulesWalk::keep_browser_tabs(TsxJSONlist& tabs, std::int32_t window,
                                                                std::int32_t selected) {
    PruneCounts& counts = pruning_.counts;
    const std::int32_t count = tabs.Count();
    counts.tabs_before += count;
    std::vector<bool> gone(static_cast<std::size_t>(count), false);
    KeptTabs kept;
    for (std::int32_t k = 0; k < count; ++k) {
        const TabElement element = tabs_.read(tabs, k);
        if (element.pinned == PinnedState::NotABoolean) {
            pruning_.pinned_fault = PinnedFault{window, k, element.pinned_kind};
            return std::nullopt;
        }
        bool keep = !element.is_tab || element.pinned == PinnedState::Yes;
        if (element.pinned == PinnedState::Yes) {
            ++counts.pinned_tabs;
            pinned_kept_ = true;
        } else if (element.is_tab && may_keep_tab(rules_, element)) {
            keep = keeps_restore_page(tabs.Child(k));
        }
        gone[static_cast<std::size_t>(k)] = !keep;
        if (!keep) continue;
        ++kept.count;
        if (k + 1 == selected) kept.selected = kept.count;
    }
    tabs.DeleteMarked(gone);
    counts.tabs_after += kept.count;
    return kept;
}

// A restore page stays, the session inside cleaned by these rules; one
// whose form data holds no session it can clean whole stays as it is.
bool RulesWalk::keeps_restore_page(TsxJSONbase* element) {
    const RestorePage page = restore_page_of(element);
    if (!page.found) return false;
    if (page.session != nullptr && pinned_all_boolean(*page.session)) {
        const Pruning inner = apply_cleaning_rules(*page.session, rules_, TabReader());
        if (inner.result == PruneResult::Pruned) {
            PruneCounts& counts = pruning_.counts;
            counts.root_members_removed += inner.counts.root_members_removed;
            counts.window_members_removed += inner.counts.window_members_removed;
            counts.windows_removed += inner.counts.windows_removed;
            counts.tabs_before += inner.counts.tabs_before;
            counts.tabs_after += inner.counts.tabs_after;
            counts.pinned_tabs += inner.counts.pinned_tabs;
            counts.window_members_added += inner.counts.window_members_added;
            counts.restore_pages += 1 + inner.counts.restore_pages;
            counts.restore_pages_left += inner.counts.restore_pages_left;
            return true;
        }
    }
    ++pruning_.counts.restore_pages_left;
    return true;
}

// "selected" follows its tab, or goes with it (the browser then takes the
// first); the closed lists the window lacks are added empty. Each name
// occurs once by now.
void RulesWalk::settle_browser_window(TsxJSONobject& window, std::int32_t selected_after) {
    const std::u16string selected(kSelectedMember);
    const std::int32_t at = window.IndexOfName(selected);
    if (at >= 0 && selected_after == 0) {
        window.Delete(at);
    } else if (at >= 0 && !is_number(window.Member(at)->ObjValue(), selected_after)) {
        window.OldSetField(selected, TsxJSONnumber::Generate(selected_after));
    } else if (at < 0 && selected_after > 1) {
        window.Add(selected, selected_after);
    }
    for (const std::u16string_view name : rules_.window_emptied) {
        if (window.IndexOfName(std::u16string(name)) >= 0) continue;
        window.Add(std::u16string(name), TsxJSONlist::Generate());
        ++pruning_.counts.window_members_added;
    }
}

}  // namespace

bool root_keeps(const CleaningRules& rules, std::string_view name) {
    return equals_ascii(name, kWindowsMember) || spelled_in(rules.root_kept_whole, name) ||
           spelled_in(rules.root_kept_with_tabs, name);
}

bool window_keeps(const CleaningRules& rules, std::string_view name) {
    return equals_ascii(name, kTabsMember) ||
           (rules.browser_windows && (equals_ascii(name, kSelectedMember) || spelled_in(rules.window_place, name) ||
                                      spelled_in(rules.window_emptied, name)));
}

TabElement TabReader::read(const TsxJSONlist& tabs, std::int32_t k) const { return read_tab_element(tabs.Child(k)); }

TabElement read_tab_element(const TsxJSONbase* element) {
    const TsxJSONobject* tab = as_object(element);
    if (tab == nullptr) return {};
    const PinnedState pinned = pinned_state(*tab);
    const TsxJSONtypes kind = pinned == PinnedState::NotABoolean ? member_of(tab, kPinnedMember)->SelfType() : jsBase;
    return {true, pinned, kind, member_of(tab, kFormDataMember) != nullptr};
}

bool may_keep_tab(const CleaningRules& rules, const TabElement& tab) {
    return tab.pinned == PinnedState::Yes || (rules.browser_windows && tab.form_data);
}

Pruning apply_cleaning_rules(TsxJSONobject& root, const CleaningRules& rules, const TabReader& tabs) {
    return RulesWalk(rules, tabs).run(root);
}

}  // namespace nettoyer
