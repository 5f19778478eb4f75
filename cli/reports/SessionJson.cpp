#include "cli/reports/SessionJson.h"

#include <memory>

#include "cli/reports/SessionReport.h"
#include "json/uSxJSON.h"
#include "platform/TextConversion.h"
#include "session/SessionView.h"

namespace nettoyer::cli {
namespace {

// The string member `name` of `node` as a JSON value: the string, or null.
std::unique_ptr<TsxJSONbase> text_or_null(const TsxJSONbase* node, std::u16string_view name) {
    const TsxJSONbase* value = member_of(node, name);
    const TsxJSONstring* text = value != nullptr ? value->As<TsxJSONstring>() : nullptr;
    if (text == nullptr) return std::make_unique<TsxJSONnull>();
    return TsxJSONstring::Generate(text->AsText());
}

std::unique_ptr<TsxJSONobject> tab_json(const TsxJSONbase* tab) {
    auto json = TsxJSONobject::Generate(false);
    const TsxJSONobject* object = as_object(tab);
    const PinnedState pinned = object != nullptr ? pinned_state(*object) : PinnedState::No;
    if (pinned == PinnedState::NotABoolean) {
        json->Add(u"pinned", std::make_unique<TsxJSONnull>());
    } else {
        json->Add(u"pinned", pinned == PinnedState::Yes);
    }
    const TsxJSONbase* entry = current_entry(tab);
    json->Add(u"title", text_or_null(entry, u"title"));
    json->Add(u"url", text_or_null(entry, u"url"));
    return json;
}

std::unique_ptr<TsxJSONobject> window_json(const TsxJSONbase* window) {
    auto json = TsxJSONobject::Generate(false);
    const TsxJSONlist* tabs = list_member(window, kTabsMember);
    if (tabs == nullptr) {
        json->Add(u"tabs", std::make_unique<TsxJSONnull>());
        return json;
    }
    auto list = TsxJSONlist::Generate();
    for (std::int32_t i = 0; i < tabs->Count(); ++i) list->Add(tab_json(tabs->Child(i)));
    json->Add(u"tabs", std::move(list));
    return json;
}

std::unique_ptr<TsxJSONbase> totals_json(const TsxJSONbase& root) {
    const std::optional<SessionTotals> totals = session_totals(root);
    if (!totals) return std::make_unique<TsxJSONnull>();
    auto json = TsxJSONobject::Generate(false);
    json->Add(u"windows", totals->windows);
    json->Add(u"tabs", totals->tabs);
    json->Add(u"pinned", totals->pinned);
    return json;
}

}  // namespace

std::string session_json(const std::string& name, std::size_t file_size, std::size_t text_size,
                         const TsxJSONbase& root) {
    auto json = TsxJSONobject::Generate(false);
    json->Add(u"file", name_from_bytes(name));
    json->Add(u"size", static_cast<double>(file_size));
    json->Add(u"text_size", static_cast<double>(text_size));
    json->Add(u"totals", totals_json(root));
    auto windows = TsxJSONlist::Generate();
    if (const TsxJSONlist* list = list_member(&root, kWindowsMember)) {
        for (std::int32_t i = 0; i < list->Count(); ++i) windows->Add(window_json(list->Child(i)));
    }
    json->Add(u"windows", std::move(windows));
    return generate_text(json.get(), UnpairedSurrogates::Escaped);
}

}  // namespace nettoyer::cli
