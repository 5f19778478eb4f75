/*
 * Tells what a clean would remove, from the counts and removed tabs that a finished run left in
 * its outcome. The text form puts its lines after those of run_summary and lists single tabs only
 * on request, while the JSON form lists them every time. Both take the number of removed tabs from
 * the same subtraction, so they agree.
 */
#include "cli/reports/DryRunReport.h"

#include <memory>

#include "cli/reports/RunReport.h"
#include "cli/reports/TextLayout.h"
#include "json/uSxJSON.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

constexpr std::size_t kTitleWidth = 72;

std::int32_t tabs_removed(const PruneCounts& counts) { return counts.tabs_before - counts.tabs_after; }

// "7 tabs, 3 members of the session and 2 of its windows", or nothing.
std::string removed_text(const PruneCounts& counts) {
    std::string text;
    // The separator depends on what `text` already holds, so a skipped zero leaves no stray comma:
    // 7 tabs, 0 session members and 2 window members give "7 tabs, 2 members of its windows". With
    // all three at zero the text stays empty, which dry_run_lines reads as an already clean
    // session.
    const auto add = [&text](std::int32_t count, const std::string& what) {
        if (count == 0) return;
        text += (text.empty() ? "" : ", ") + what;
    };
    add(tabs_removed(counts), counted(tabs_removed(counts), "tab"));
    add(counts.root_members_removed, counted(counts.root_members_removed, "member") + " of the session");
    add(counts.window_members_removed, counted(counts.window_members_removed, "member") + " of its windows");
    return text;
}

// Window and tab are printed as they stand, so they must already count from 1. A tab without a
// title shows "?", one whose title is empty "(no title)"; the optional is tested before it is
// dereferenced.
std::string removed_tab_line(const RemovedTab& tab) {
    return "    window " + std::to_string(tab.window) + ", tab " + std::to_string(tab.tab) + ": " +
           (!tab.title ? "?" : tab.title->empty() ? "(no title)" : one_line(*tab.title, kTitleWidth)) + "\n";
}

// Keeps an absent text (null) apart from an empty one ("").
std::unique_ptr<TsxJSONbase> text_or_null(const std::optional<std::u16string>& text) {
    if (!text) return std::make_unique<TsxJSONnull>();
    return TsxJSONstring::Generate(*text);
}

}  // namespace

std::string dry_run_lines(const std::string& name, const RunOutcome& outcome, bool titles) {
    const PruneCounts& counts = outcome.counts;
    std::string lines = run_summary(name, outcome);
    const std::string removed = removed_text(counts);
    lines += "  dry run, nothing written: a clean would remove " +
             (removed.empty() ? "nothing, the session is already clean" : removed) + "\n";
    // Tests the list as well as the flag, so the heading below never appears without a tab under
    // it.
    if (!titles || outcome.removed_tabs.empty()) return lines;
    lines += "  the tabs it would remove:\n";
    for (const RemovedTab& tab : outcome.removed_tabs) lines += removed_tab_line(tab);
    return lines;
}

std::string dry_run_json(const std::string& name, const RunOutcome& outcome) {
    const PruneCounts& counts = outcome.counts;
    auto json = TsxJSONobject::Generate(false);
    json->Add(u"file", utf8_to_utf16(name));
    json->Add(u"windows", counts.windows);
    json->Add(u"tabs_before", counts.tabs_before);
    json->Add(u"tabs_after", counts.tabs_after);
    json->Add(u"pinned_kept", counts.pinned_tabs);
    // Derived rather than stored: 12 tabs before and 5 after give 7.
    json->Add(u"tabs_removed", tabs_removed(counts));
    json->Add(u"root_members_removed", counts.root_members_removed);
    json->Add(u"window_members_removed", counts.window_members_removed);
    auto tabs = TsxJSONlist::Generate();
    for (const RemovedTab& removed : outcome.removed_tabs) {
        auto tab = TsxJSONobject::Generate(false);
        tab->Add(u"window", removed.window);
        tab->Add(u"tab", removed.tab);
        tab->Add(u"title", text_or_null(removed.title));
        tab->Add(u"url", text_or_null(removed.url));
        // Moving hands the object over to the list, so its members have to be added before this
        // step.
        tabs->Add(std::move(tab));
    }
    json->Add(u"removed_tabs", std::move(tabs));
    return TsxJSON::GenerateText(json.get());
}

}  // namespace nettoyer::cli
