#include "cli/reports/SessionReport.h"

#include <cstdint>

#include "cli/reports/TextLayout.h"
#include "json/uSxJSON.h"
#include "platform/TextConversion.h"
#include "session/SessionView.h"

namespace nettoyer::cli {
namespace {

constexpr std::size_t kTitleWidth = 72;
constexpr std::size_t kAddressWidth = 100;
constexpr std::size_t kVersionWidth = 60;
constexpr const char* kUnknown = "?";

// What the tab's "pinned" says; an element that is no tab object is not
// pinned.
PinnedState pinned_of(const TsxJSONbase* tab) {
    const TsxJSONobject* object = as_object(tab);
    return object != nullptr ? pinned_state(*object) : PinnedState::No;
}


// The string member `name` of `node` on one line; `if_empty` for an empty
// one, "?" when it is missing or no string.
std::string text_member(const TsxJSONbase* node, const std::u16string& name, std::size_t width, const char* if_empty) {
    const TsxJSONbase* value = member_of(node, name);
    const TsxJSONstring* text = value != nullptr ? value->As<TsxJSONstring>() : nullptr;
    if (text == nullptr) return kUnknown;
    return text->AsText().empty() ? if_empty : one_line(text->AsText(), width);
}

// "  3. [pinned] Title" and the address below the title.
void describe_tab(std::string& out, const TsxJSONbase* tab, std::int32_t number, const std::string& indent) {
    const std::string label = indent + std::to_string(number) + ". ";
    const TsxJSONobject* object = as_object(tab);
    if (object == nullptr) {
        out += label + kUnknown + "\n";
        return;
    }
    const PinnedState pinned = pinned_state(*object);
    const TsxJSONbase* entry = current_entry(tab);
    out += label + (pinned == PinnedState::Yes ? "[pinned] " : pinned == PinnedState::NotABoolean ? "[pinned ?] " : "") +
           text_member(entry, u"title", kTitleWidth, "(no title)") + "\n";
    out += std::string(label.size(), ' ') + text_member(entry, u"url", kAddressWidth, "(no address)") + "\n";
}

struct TabCounts {
    std::int32_t tabs = 0;
    std::int32_t pinned = 0;
};

TabCounts count_tabs(const TsxJSONlist& tabs) {
    TabCounts counts{tabs.Count(), 0};
    for (std::int32_t i = 0; i < tabs.Count(); ++i) counts.pinned += pinned_of(tabs.Child(i)) == PinnedState::Yes;
    return counts;
}

// "Window 1: 7 tabs, 2 pinned" and its tabs; "?" for what is not there.
void describe_window(std::string& out, const std::string& heading, const TsxJSONbase* window) {
    const TsxJSONlist* tabs = list_member(window, kTabsMember);
    if (tabs == nullptr) {
        out += heading + ": " + (as_object(window) != nullptr ? "? tabs" : kUnknown) + "\n";
        return;
    }
    const TabCounts counts = count_tabs(*tabs);
    out += heading + ": " + shown_number(counts.tabs) + (counts.tabs == 1 ? " tab, " : " tabs, ") +
           shown_number(counts.pinned) + " pinned\n";
    for (std::int32_t i = 0; i < tabs->Count(); ++i) describe_tab(out, tabs->Child(i), i + 1, "  ");
}

void describe_version(std::string& out, const TsxJSONbase& root) {
    const TsxJSONbase* version = member_of(&root, kVersionMember);
    out += "Version: " +
           (version != nullptr ? one_line(utf8_to_utf16(TsxJSON::GenerateText(version)), kVersionWidth) : kUnknown) +
           "\n";
}

void describe_closed_windows(std::string& out, const TsxJSONbase& root) {
    const TsxJSONbase* closed = member_of(&root, u"_closedWindows");
    const TsxJSONlist* windows = as_list(closed);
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
    bool any = false;
    for (std::int32_t w = 0; windows != nullptr && w < windows->Count(); ++w) {
        const TsxJSONbase* closed = member_of(windows->Child(w), u"_closedTabs");
        if (closed == nullptr) continue;
        const std::string heading = "Closed tabs of window " + std::to_string(w + 1) + ": ";
        const TsxJSONlist* tabs = as_list(closed);
        if (tabs == nullptr) {
            out += heading + kUnknown + "\n";
            any = true;
            continue;
        }
        if (tabs->Count() == 0) continue;
        any = true;
        out += heading + shown_number(tabs->Count()) + "\n";
        for (std::int32_t i = 0; i < tabs->Count(); ++i) describe_tab(out, member_of(tabs->Child(i), u"state"), i + 1, "  ");
    }
    if (!any) out += "No closed tabs\n";
}

}  // namespace

std::optional<SessionTotals> session_totals(const TsxJSONbase& root) {
    const TsxJSONlist* windows = list_member(&root, kWindowsMember);
    if (windows == nullptr) return std::nullopt;
    SessionTotals total{windows->Count(), 0, 0};
    for (std::int32_t i = 0; i < windows->Count(); ++i) {
        if (const TsxJSONlist* tabs = list_member(windows->Child(i), kTabsMember)) {
            const TabCounts counts = count_tabs(*tabs);
            total.tabs += counts.tabs;
            total.pinned += counts.pinned;
        }
    }
    return total;
}

std::string totals_line(const SessionTotals& totals) {
    return shown_number(totals.windows) + (totals.windows == 1 ? " window, " : " windows, ") +
           shown_number(totals.tabs) + (totals.tabs == 1 ? " tab, " : " tabs, ") + shown_number(totals.pinned) +
           " pinned";
}

std::string describe_session(const TsxJSONbase& root) {
    std::string out;
    describe_version(out, root);
    const TsxJSONlist* windows = list_member(&root, kWindowsMember);
    if (windows == nullptr) {
        out += "Windows: ?\n";
    } else {
        out += totals_line(*session_totals(root)) + "\n";
        for (std::int32_t i = 0; i < windows->Count(); ++i) {
            describe_window(out, "Window " + std::to_string(i + 1), windows->Child(i));
        }
    }
    describe_closed_windows(out, root);
    describe_closed_tabs(out, windows);
    return out;
}

std::string reading_line(const SessionFileReading& reading, std::int64_t now) {
    std::string line = shown_number(reading.size) + " bytes, " + age_text(now - reading.modified);
    line += reading.modified < now ? " old" : "";
    if (reading.problem) return line + "; " + *reading.problem;
    return line + ", " + (reading.totals ? totals_line(*reading.totals) : "no \"windows\" list");
}

}  // namespace nettoyer::cli
