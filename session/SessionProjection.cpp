#include "session/SessionProjection.h"

#include <algorithm>
#include <deque>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "json/JsonScalars.h"
#include "json/JsonScanner.h"
#include "json/JsonTreeBuilder.h"
#include "session/SessionView.h"

namespace nettoyer {
namespace {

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

// What was read of the tab lists' elements, for the rules to read in
// place of the elements. A tab the rules do not keep is not built: null
// holds its position in the list.
class ScannedTabs final : public TabReader {
public:
    TabElement read(const TsxJSONlist& tabs, std::int32_t k) const override {
        return lists_.at(&tabs)[static_cast<std::size_t>(k)];
    }
    void add(const TsxJSONlist& tabs, std::vector<TabElement> elements) { lists_.emplace(&tabs, std::move(elements)); }

private:
    std::unordered_map<const TsxJSONlist*, std::vector<TabElement>> lists_;
};

// Reads the session's shape (root object, windows list, window objects,
// tab lists, tab objects) token by token, building the values that may
// stay with the same builder ParseText uses and skipping the others
// through the same scanner, so acceptance, failures and the depth count
// are those of ParseText everywhere. A rule that finds nothing to keep
// still reads its part of the text to the end: every byte of the root is
// checked. Reading stops where the text fails or the root repeats a name;
// what was built by then is dropped. The rules then run on what was
// built, reading the tabs as they were scanned.
class Projector {
public:
    Projector(std::string_view text, const CleaningRules& rules) : scanner_(text), rules_(rules) {}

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
    // A window member the rules keep only as an empty list.
    bool emptied(std::u16string_view name) const;
    bool empty_list_follows(JsonToken first);
    std::unique_ptr<TsxJSONlist> read_tabs();
    // The tab object that begins at `start`, whose scan gave `element`:
    // built when the rules keep it, else null.
    std::unique_ptr<TsxJSONbase> read_tab(const JsonScanner::Mark& start, const TabElement& element);
    std::unique_ptr<TsxJSONbase> build_tab(TabElement& element);
    // What the tab's first "pinned" member says.
    TabElement scan_tab();
    // The rules applied to the document read through.
    SessionProjection cleaned(std::unique_ptr<TsxJSONobject> root) const;

    JsonScanner scanner_;
    const CleaningRules& rules_;
    Stop stop_ = Stop::None;
    ScannedTabs tabs_;
    // The members the reading left out, which the rules then do not see.
    std::int32_t root_members_skipped_ = 0;
    std::int32_t window_members_skipped_ = 0;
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
        if (stop_ == Stop::TextFails) {
            result.end = ProjectionEnd::NotParsed;
        } else if (stop_ == Stop::RootNameRepeats) {
            result.end = ProjectionEnd::RepeatedRootName;
        } else if (root == nullptr) {
            result.end = ProjectionEnd::NotAnObject;
        } else {
            result = cleaned(std::move(root));
        }
    } catch (const std::bad_alloc&) {
        // The parser's own answer to it: the text gives no tree.
        scanner_.fail_here(ParseFailureReason::OutOfMemory);
        result.end = ProjectionEnd::NotParsed;
    }
    result.failure = scanner_.failure();
    return result;
}

SessionProjection Projector::cleaned(std::unique_ptr<TsxJSONobject> root) const {
    const Pruning pruning = apply_cleaning_rules(*root, rules_, tabs_);
    SessionProjection result;
    result.counts = pruning.counts;
    result.counts.root_members_removed += root_members_skipped_;
    result.counts.window_members_removed += window_members_skipped_;
    result.pinned_fault = pruning.pinned_fault;
    switch (pruning.result) {
        case PruneResult::Pruned:
            result.end = ProjectionEnd::Cleaned;
            result.document = std::move(root);
            break;
        case PruneResult::NoWindows: result.end = ProjectionEnd::NoWindows; break;
        case PruneResult::PinnedNotBoolean: result.end = ProjectionEnd::PinnedNotBoolean; break;
    }
    return result;
}

// The root's kept members are built in their order, a "windows" list as
// the windows. Names are compared decoded, so "\u0061" repeats "a"; most
// are plain ASCII and compared where they stand in the text.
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
        const bool kept = root_keeps(rules_, name);
        const std::u16string decoded = kept ? scanner_.decoded_string() : std::u16string();
        const JsonToken value = next();
        if (!going()) break;
        if (!kept) {
            skip(value);
            ++root_members_skipped_;
        } else if (decoded == kWindowsMember && value == JsonToken::BeginArray) {
            root->Add(decoded, read_windows());
        } else {
            root->Add(decoded, build(value));
        }
    }
    return root;
}

// Elements that are not objects stay whole.
std::unique_ptr<TsxJSONlist> Projector::read_windows() {
    std::unique_ptr<TsxJSONlist> windows = TsxJSONlist::Generate();
    for (JsonToken token = next(); going() && token != JsonToken::End; token = next()) {
        windows->Add(token == JsonToken::BeginObject ? read_window() : build(token));
    }
    return windows;
}

// Every member the rules keep or read is built, in its order: "tabs" as a
// tab list when it is a list, anything else whole.
std::unique_ptr<TsxJSONobject> Projector::read_window() {
    std::unique_ptr<TsxJSONobject> window = TsxJSONobject::Generate(true);
    for (JsonToken token = next(); going() && token != JsonToken::End; token = next()) {
        std::string spelled;
        const std::string_view name = scanner_.canonical_bytes(spelled);
        const bool kept = window_keeps(rules_, name);
        const std::u16string decoded = kept ? scanner_.decoded_string() : std::u16string();
        const JsonToken value = next();
        if (!going()) break;
        if (!kept || (emptied(decoded) && !empty_list_follows(value))) {
            if (going()) skip(value);
            ++window_members_skipped_;
        } else if (decoded == kTabsMember && value == JsonToken::BeginArray) {
            window->Add(decoded, read_tabs());
        } else {
            window->Add(decoded, build(value));
        }
    }
    return window;
}

bool Projector::emptied(std::u16string_view name) const {
    return std::find(rules_.window_emptied.begin(), rules_.window_emptied.end(), name) != rules_.window_emptied.end();
}

// Whether the value whose first token is `first` is an empty list; if it
// is not, the scanner stands again where it stood.
bool Projector::empty_list_follows(JsonToken first) {
    if (first != JsonToken::BeginArray) return false;
    const JsonScanner::Mark inside = scanner_.here();
    const JsonToken token = next();
    if (!going()) return false;
    scanner_.rewind(inside);
    return token == JsonToken::End;
}

// Pinned tabs stand together at the start of their window, so a tab that
// follows a kept one is built as it is read, and let go if it is not kept;
// any other tab is scanned first and built only if it is kept.
std::unique_ptr<TsxJSONlist> Projector::read_tabs() {
    std::unique_ptr<TsxJSONlist> tabs = TsxJSONlist::Generate();
    std::vector<TabElement> elements;
    bool last_kept = false;
    for (;;) {
        const JsonScanner::Mark start = scanner_.here();
        const JsonToken token = next();
        if (!going() || token == JsonToken::End) break;
        if (token == JsonToken::BeginObject) {
            TabElement& element = elements.emplace_back();
            tabs->Add(last_kept ? build_tab(element) : read_tab(start, element = scan_tab()));
            last_kept = may_keep_tab(rules_, element);
        } else {
            elements.emplace_back();
            tabs->Add(build(token));
        }
    }
    tabs_.add(*tabs, std::move(elements));
    return tabs;
}

// A tab object is scanned once to learn its "pinned"; only a tab the rules
// keep is read again from its start and built.
std::unique_ptr<TsxJSONbase> Projector::read_tab(const JsonScanner::Mark& start, const TabElement& element) {
    if (!going()) return nullptr;
    if (!may_keep_tab(rules_, element)) return std::make_unique<TsxJSONnull>();
    scanner_.rewind(start);
    return build(next());
}

// The tab object whose first token was just read, built whole; what the
// rules read of it goes to `element`. One they do not keep goes at once.
std::unique_ptr<TsxJSONbase> Projector::build_tab(TabElement& element) {
    std::unique_ptr<TsxJSONbase> tab = build(JsonToken::BeginObject);
    if (tab == nullptr) return nullptr;
    element = read_tab_element(tab.get());
    if (!may_keep_tab(rules_, element)) return std::make_unique<TsxJSONnull>();
    return tab;
}

// The first "pinned" is the one a lookup of the name finds.
TabElement Projector::scan_tab() {
    TabElement tab{true, PinnedState::No, jsBase, false};
    bool found = false;
    for (JsonToken token = next(); going() && token != JsonToken::End; token = next()) {
        const bool first_pinned = !found && scanner_.string_is(kPinnedMember);
        // Only the browser's rules read it; the export's scan stays as it was.
        tab.form_data = tab.form_data || (rules_.browser_windows && scanner_.string_is(kFormDataMember));
        const JsonToken value = next();
        if (first_pinned) {
            found = true;
            tab.pinned = value == JsonToken::True    ? PinnedState::Yes
                         : value == JsonToken::False ? PinnedState::No
                                                     : PinnedState::NotABoolean;
            if (tab.pinned == PinnedState::NotABoolean) tab.pinned_kind = kind_of(value);
        }
        skip(value);
    }
    return tab;
}

}  // namespace

SessionProjection project_session(std::string_view text, const CleaningRules& rules) {
    const JsonTreeBuilder::Document document;
    return Projector(text, rules).run();
}

}  // namespace nettoyer
