/*
 * Describes a parsed session document as lines of text, and counts its windows, tabs and pinned
 * tabs. The document is walked through member and list_member, which answer null for anything
 * missing or of the wrong kind, so each describing function takes a null node and prints "?" or a
 * fallback instead of failing. The describe functions append to one shared string, so the order of
 * calls in describe_session is the order of the report. Totals and window headings both count
 * through count_tabs and so agree.
 */
#include "cli/SessionReport.h"

#include <cmath>
#include <cstdint>

#include "cli/TextLayout.h"
#include "json/uSxJSON.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

constexpr std::size_t kTitleWidth = 72;
constexpr std::size_t kAddressWidth = 100;
constexpr std::size_t kVersionWidth = 60;
constexpr const char* kUnknown = "?";

// Null for a null node, a node that is no object, or a missing member, so lookups can be chained
// without a test at each step.
const TsxJSONbase* member(const TsxJSONbase* node, const std::u16string& name) {
    const TsxJSONobject* object = node != nullptr ? node->As<TsxJSONobject>() : nullptr;
    return object != nullptr ? object->OldGetField(name) : nullptr;
}

const TsxJSONlist* list_member(const TsxJSONbase* node, const std::u16string& name) {
    const TsxJSONbase* value = member(node, name);
    return value != nullptr ? value->As<TsxJSONlist>() : nullptr;
}

// Unknown is a "pinned" member that is no boolean; it is marked in the tab's line but not counted
// as pinned.
enum class Pinned { No, Yes, Unknown };

// Absent counts as not pinned, as the cleaning rules count it.
Pinned pinned_state(const TsxJSONbase* tab) {
    const TsxJSONbase* pinned = member(tab, u"pinned");
    if (pinned == nullptr) return Pinned::No;
    const TsxJSONboolean* flag = pinned->As<TsxJSONboolean>();
    if (flag == nullptr) return Pinned::Unknown;
    return flag->AsBoolean() ? Pinned::Yes : Pinned::No;
}

// The history entry the tab shows: entries[index - 1] for its 1-based
// "index", the last entry when the index is missing or points nowhere.
const TsxJSONbase* current_entry(const TsxJSONbase* tab) {
    const TsxJSONlist* entries = list_member(tab, u"entries");
    if (entries == nullptr || entries->Count() == 0) return nullptr;
    const TsxJSONbase* index = member(tab, u"index");
    const TsxJSONnumber* number = index != nullptr ? index->As<TsxJSONnumber>() : nullptr;
    if (number != nullptr) {
        const long double position = number->AsExtended();
        // The range is tested before the cast, since converting a number that does not fit an
        // int32 is undefined. With 3 entries, index 2 gives Child(1), while 0, 4 and 1.5 fall
        // through to the last entry, Child(2).
        if (position >= 1 && position <= entries->Count() && std::floor(position) == position) {
            return entries->Child(static_cast<std::int32_t>(position) - 1);
        }
    }
    return entries->Child(entries->Count() - 1);
}

// The string member `name` of `node` on one line; `if_empty` for an empty
// one, "?" when it is missing or no string.
std::string text_member(const TsxJSONbase* node, const std::u16string& name, std::size_t width, const char* if_empty) {
    const TsxJSONbase* value = member(node, name);
    const TsxJSONstring* text = value != nullptr ? value->As<TsxJSONstring>() : nullptr;
    if (text == nullptr) return kUnknown;
    // An empty text gets its own wording, so that it can be told from a missing one.
    return text->AsText().empty() ? if_empty : one_line(text->AsText(), width);
}

// "  3. [pinned] Title" and the address below the title.
void describe_tab(std::string& out, const TsxJSONbase* tab, std::int32_t number, const std::string& indent) {
    const std::string label = indent + std::to_string(number) + ". ";
    // An element that is no object still takes its number, so the tabs after it keep their
    // positions in the list.
    if (tab == nullptr || tab->As<TsxJSONobject>() == nullptr) {
        out += label + kUnknown + "\n";
        return;
    }
    const Pinned pinned = pinned_state(tab);
    const TsxJSONbase* entry = current_entry(tab);
    out += label + (pinned == Pinned::Yes ? "[pinned] " : pinned == Pinned::Unknown ? "[pinned ?] " : "") +
           text_member(entry, u"title", kTitleWidth, "(no title)") + "\n";
    // Spaces as wide as the label put the address below the start of the line's text: "  3. "
    // gives five. With a pinned mark, the address stands below the mark rather than the title.
    out += std::string(label.size(), ' ') + text_member(entry, u"url", kAddressWidth, "(no address)") + "\n";
}

struct TabCounts {
    std::int32_t tabs = 0;
    std::int32_t pinned = 0;
};

TabCounts count_tabs(const TsxJSONlist& tabs) {
    // Every element of the list counts as a tab, even one that is no object; such an element is
    // never pinned.
    TabCounts counts{tabs.Count(), 0};
    for (std::int32_t i = 0; i < tabs.Count(); ++i) counts.pinned += pinned_state(tabs.Child(i)) == Pinned::Yes;
    return counts;
}

// "Window 1: 7 tabs, 2 pinned" and its tabs; "?" for what is not there.
void describe_window(std::string& out, const std::string& heading, const TsxJSONbase* window) {
    const TsxJSONlist* tabs = list_member(window, u"tabs");
    if (tabs == nullptr) {
        // An object without a "tabs" list reads "Window 1: ? tabs"; anything that is no object
        // reads "Window 1: ?".
        out += heading + ": " + (window != nullptr && window->As<TsxJSONobject>() ? "? tabs" : kUnknown) + "\n";
        return;
    }
    const TabCounts counts = count_tabs(*tabs);
    out += heading + ": " + grouped_number(counts.tabs) + (counts.tabs == 1 ? " tab, " : " tabs, ") +
           grouped_number(counts.pinned) + " pinned\n";
    for (std::int32_t i = 0; i < tabs->Count(); ++i) describe_tab(out, tabs->Child(i), i + 1, "  ");
}

void describe_version(std::string& out, const TsxJSONbase& root) {
    const TsxJSONbase* version = member(&root, u"version");
    // The version is shown as its JSON text, so a value of any kind can be printed. That text is
    // UTF-8 and is converted because one_line is given UTF-16 here.
    out += "Version: " +
           (version != nullptr ? one_line(utf8_to_utf16(TsxJSON::GenerateText(version)), kVersionWidth) : kUnknown) +
           "\n";
}

void describe_closed_windows(std::string& out, const TsxJSONbase& root) {
    const TsxJSONbase* closed = member(&root, u"_closedWindows");
    const TsxJSONlist* windows = closed != nullptr ? closed->As<TsxJSONlist>() : nullptr;
    // A member that is there but no list shows as "?"; an absent member and an empty list both
    // read as no closed windows.
    if (closed != nullptr && windows == nullptr) {
        out += "Closed windows: ?\n";
    } else if (windows == nullptr || windows->Count() == 0) {
        out += "No closed windows\n";
    } else {
        for (std::int32_t i = 0; i < windows->Count(); ++i) {
            describe_window(out, "Closed window " + std::to_string(i + 1), windows->Child(i));
        }
    }
}

// The closed tabs of every open window; each closed tab's "state" holds
// the tab as it was.
void describe_closed_tabs(std::string& out, const TsxJSONlist* windows) {
    // Set for an unreadable list too, so that "No closed tabs" is not claimed beside a "?" line.
    bool any = false;
    for (std::int32_t w = 0; windows != nullptr && w < windows->Count(); ++w) {
        const TsxJSONbase* closed = member(windows->Child(w), u"_closedTabs");
        if (closed == nullptr) continue;
        // Numbered by position among the open windows, so the number matches the "Window N"
        // heading from describe_session, even when windows in between are skipped.
        const std::string heading = "Closed tabs of window " + std::to_string(w + 1) + ": ";
        const TsxJSONlist* tabs = closed->As<TsxJSONlist>();
        if (tabs == nullptr) {
            out += heading + kUnknown + "\n";
            any = true;
            continue;
        }
        if (tabs->Count() == 0) continue;
        any = true;
        out += heading + grouped_number(tabs->Count()) + "\n";
        // A closed tab without "state" gives null, which describe_tab prints as "?".
        for (std::int32_t i = 0; i < tabs->Count(); ++i) describe_tab(out, member(tabs->Child(i), u"state"), i + 1, "  ");
    }
    if (!any) out += "No closed tabs\n";
}

}  // namespace

std::optional<SessionTotals> session_totals(const TsxJSONbase& root) {
    const TsxJSONlist* windows = list_member(&root, u"windows");
    if (windows == nullptr) return std::nullopt;
    // Windows without a "tabs" list still count as windows: three windows with 4 tabs, 2 tabs and
    // no list total 3 windows and 6 tabs.
    SessionTotals total{windows->Count(), 0, 0};
    for (std::int32_t i = 0; i < windows->Count(); ++i) {
        if (const TsxJSONlist* tabs = list_member(windows->Child(i), u"tabs")) {
            const TabCounts counts = count_tabs(*tabs);
            total.tabs += counts.tabs;
            total.pinned += counts.pinned;
        }
    }
    return total;
}

std::string totals_line(const SessionTotals& totals) {
    return grouped_number(totals.windows) + (totals.windows == 1 ? " window, " : " windows, ") +
           grouped_number(totals.tabs) + (totals.tabs == 1 ? " tab, " : " tabs, ") + grouped_number(totals.pinned) +
           " pinned";
}

std::string describe_session(const TsxJSONbase& root) {
    std::string out;
    describe_version(out, root);
    const TsxJSONlist* windows = list_member(&root, u"windows");
    if (windows == nullptr) {
        out += "Windows: ?\n";
    } else {
        // The dereference holds because session_totals answers nothing just when the "windows"
        // list is missing, which the branch above has taken.
        out += totals_line(*session_totals(root)) + "\n";
        for (std::int32_t i = 0; i < windows->Count(); ++i) {
            describe_window(out, "Window " + std::to_string(i + 1), windows->Child(i));
        }
    }
    describe_closed_windows(out, root);
    describe_closed_tabs(out, windows);
    return out;
}

}  // namespace nettoyer::cli
