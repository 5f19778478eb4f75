#include "session/SessionProjection.h"

#include <deque>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "json/JsonScanner.h"
#include "json/JsonTreeBuilder.h"
#include "session/SessionView.h"

namespace nettoyer {
namespace {

// Reads the session's shape (root object, windows list, window objects,
// tab lists, tab objects) token by token, building the values that stay
// with the same builder ParseText uses and skipping the others through
// the same scanner, so acceptance, failures and the depth count are those
// of ParseText everywhere. A rule that finds nothing to keep still reads
// its part of the text to the end: every byte of the root is checked.
// Reading stops where the text fails or the root repeats a name; what was
// built by then is dropped.
class Projector {
public:
    explicit Projector(std::string_view text) : scanner_(text) {}

    SessionProjection run();

private:
    enum class Stop { None, TextFails, RootNameRepeats };

    bool going() const { return stop_ == Stop::None; }
    JsonToken next() {
        const JsonToken token = scanner_.next();
        if (token == JsonToken::Failed) stop_ = Stop::TextFails;
        return token;
    }
    void skip(JsonToken first) {
        if (!scanner_.skip_value(first)) stop_ = Stop::TextFails;
    }
    // None when the text fails inside the value.
    std::unique_ptr<TsxJSONbase> build(JsonToken first) {
        std::unique_ptr<TsxJSONbase> value = JsonTreeBuilder::build(scanner_, first);
        if (value == nullptr) stop_ = Stop::TextFails;
        return value;
    }

    // Each reads its container after the opening token, up to its end.
    std::unique_ptr<TsxJSONobject> read_root();
    std::unique_ptr<TsxJSONlist> read_windows();
    std::unique_ptr<TsxJSONobject> read_window();
    std::unique_ptr<TsxJSONlist> read_tabs();
    // What the tab's first "pinned" member says; none counts as No. The
    // kind of a "pinned" that is no boolean goes to `kind`.
    PinnedState scan_tab(TsxJSONtypes& kind);
    // How the document read ends, once the text is read through.
    ProjectionEnd end_of_document() const;

    JsonScanner scanner_;
    Stop stop_ = Stop::None;
    PruneCounts counts_;
    bool windows_list_ = false;
    // The rules visit the windows from the first, each window's members
    // from the last and each tab list from its last element, and raise at
    // the first "pinned" that is no boolean: the first window that holds
    // one, its last tab list that holds one, that list's last such tab.
    std::optional<PinnedFault> pinned_fault_;
    std::int32_t window_ = 0;                     // the window being read
    std::optional<PinnedFault> window_fault_;     // its last tab list's fault so far
};

SessionProjection Projector::run() {
    SessionProjection result;
    try {
        const JsonToken first = next();
        std::unique_ptr<TsxJSONobject> root;
        if (going() && first != JsonToken::BeginObject) {
            skip(first);
        } else if (going()) {
            root = read_root();
        }
        result.end = stop_ == Stop::TextFails        ? ProjectionEnd::NotParsed
                     : stop_ == Stop::RootNameRepeats ? ProjectionEnd::RepeatedRootName
                     : root == nullptr                ? ProjectionEnd::NotAnObject
                                                      : end_of_document();
        if (result.end == ProjectionEnd::Cleaned) result.document = std::move(root);
    } catch (const std::bad_alloc&) {
        // The parser's own answer to it: the text gives no tree.
        scanner_.fail_here(ParseFailureReason::OutOfMemory);
        result.end = ProjectionEnd::NotParsed;
    }
    result.counts = counts_;
    if (result.end == ProjectionEnd::PinnedNotBoolean) result.pinned_fault = pinned_fault_;
    result.failure = scanner_.failure();
    return result;
}

ProjectionEnd Projector::end_of_document() const {
    if (!windows_list_) return ProjectionEnd::NoWindows;
    return pinned_fault_ ? ProjectionEnd::PinnedNotBoolean : ProjectionEnd::Cleaned;
}

// The root keeps its first "windows", "version" and "global" in their
// order. Names are compared decoded, so "\u0061" repeats "a"; most are
// plain ASCII and compared where they stand in the text.
std::unique_ptr<TsxJSONobject> Projector::read_root() {
    std::unique_ptr<TsxJSONobject> root = TsxJSONobject::Generate(true);
    std::unordered_set<std::string_view> names;
    std::deque<std::string> spelled;  // the names that do not stand in the text as they decode
    for (JsonToken token = next(); going() && token != JsonToken::End; token = next()) {
        std::string spelled_here;
        std::string_view name = scanner_.canonical_bytes(spelled_here);
        if (name.data() == spelled_here.data()) name = spelled.emplace_back(std::move(spelled_here));
        if (!names.insert(name).second) {
            stop_ = Stop::RootNameRepeats;
            break;
        }
        const JsonToken value = next();
        if (!going()) break;
        const bool windows = equals_ascii(name, kWindowsMember);
        const bool kept_whole = equals_ascii(name, kVersionMember) || equals_ascii(name, kGlobalMember);
        if (windows && value == JsonToken::BeginArray) {
            root->Add(std::u16string(kWindowsMember), read_windows());
            windows_list_ = true;
        } else if (kept_whole) {
            root->Add(std::u16string(equals_ascii(name, kVersionMember) ? kVersionMember : kGlobalMember), build(value));
        } else {
            skip(value);
            // "windows" that is no list stays too, but then nothing is saved.
            if (!windows) ++counts_.root_members_removed;
        }
    }
    return root;
}

// Elements that are not objects stay whole.
std::unique_ptr<TsxJSONlist> Projector::read_windows() {
    std::unique_ptr<TsxJSONlist> windows = TsxJSONlist::Generate();
    for (JsonToken token = next(); going() && token != JsonToken::End; token = next()) {
        window_ = counts_.windows++;
        window_fault_.reset();
        windows->Add(token == JsonToken::BeginObject ? read_window() : build(token));
        if (!pinned_fault_) pinned_fault_ = window_fault_;
    }
    return windows;
}

// Every "tabs" member stays, in its order: a list is cleaned, anything
// else kept whole.
std::unique_ptr<TsxJSONobject> Projector::read_window() {
    std::unique_ptr<TsxJSONobject> window = TsxJSONobject::Generate(true);
    for (JsonToken token = next(); going() && token != JsonToken::End; token = next()) {
        const bool tabs = scanner_.string_is(kTabsMember);
        const JsonToken value = next();
        if (!tabs) {
            skip(value);
            ++counts_.window_members_removed;
            continue;
        }
        window->Add(std::u16string(kTabsMember), value == JsonToken::BeginArray ? read_tabs() : build(value));
    }
    return window;
}

// A tab object is scanned once to learn its "pinned"; only a pinned tab is
// read again from its start and built. The tabs that go leave the list as
// its Delete takes them, from the last position down, the last element
// moving into each hole; so the order that stays is computed the same way.
std::unique_ptr<TsxJSONlist> Projector::read_tabs() {
    std::vector<std::unique_ptr<TsxJSONbase>> elements;  // none for a tab that goes
    std::optional<PinnedFault> list_fault;
    for (;;) {
        const JsonScanner::Mark start = scanner_.here();
        const JsonToken token = next();
        if (!going() || token == JsonToken::End) break;
        if (token != JsonToken::BeginObject) {
            elements.push_back(build(token));
            continue;
        }
        TsxJSONtypes kind = jsBase;
        const PinnedState pinned = scan_tab(kind);
        if (!going()) break;
        if (pinned == PinnedState::NotABoolean)
            list_fault = PinnedFault{window_, static_cast<std::int32_t>(elements.size()), kind};
        if (pinned != PinnedState::Yes) {
            elements.push_back(nullptr);
            continue;
        }
        scanner_.rewind(start);
        elements.push_back(build(next()));
        ++counts_.pinned_tabs;
    }
    std::vector<std::size_t> order(elements.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    for (std::size_t k = order.size(); k-- > 0;) {
        // Positions below k are untouched so far: order[k] is still k.
        if (elements[k] != nullptr) continue;
        order[k] = order.back();
        order.pop_back();
    }
    std::unique_ptr<TsxJSONlist> tabs = TsxJSONlist::Generate();
    tabs->Reserve(static_cast<std::int32_t>(order.size()));
    for (const std::size_t k : order) tabs->Add(std::move(elements[k]));
    if (list_fault) window_fault_ = list_fault;
    counts_.tabs_before += static_cast<std::int32_t>(elements.size());
    counts_.tabs_after += tabs->Count();
    return tabs;
}

// The kind of the value whose first token is `first`.
TsxJSONtypes kind_of(JsonToken first) {
    switch (first) {
        case JsonToken::BeginArray: return jsList;
        case JsonToken::BeginObject: return jsObject;
        case JsonToken::String: return jsString;
        case JsonToken::Number: return jsNumber;
        case JsonToken::True:
        case JsonToken::False: return jsBoolean;
        case JsonToken::Null: return jsNull;
        default: return jsBase;
    }
}

PinnedState Projector::scan_tab(TsxJSONtypes& kind) {
    PinnedState pinned = PinnedState::No;
    bool found = false;
    for (JsonToken token = next(); going() && token != JsonToken::End; token = next()) {
        const bool first_pinned = !found && scanner_.string_is(kPinnedMember);
        const JsonToken value = next();
        if (first_pinned) {
            found = true;
            kind = kind_of(value);
            pinned = value == JsonToken::True    ? PinnedState::Yes
                     : value == JsonToken::False ? PinnedState::No
                                                 : PinnedState::NotABoolean;
        }
        skip(value);
    }
    return pinned;
}

}  // namespace

SessionProjection project_session(std::string_view text) { return Projector(text).run(); }

}  // namespace nettoyer
