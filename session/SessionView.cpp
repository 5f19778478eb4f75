/*
 * Reads session values through casts and lookups that pass null along, so a missing member and a
 * value of the wrong kind both come out as null and calls can be chained without checks in
 * between. What a tab's "pinned" says and which entry it shows are worked out on top of these.
 */
#include "session/SessionView.h"

#include <cmath>
#include <string>

#include "json/JsonScalars.h"

namespace nettoyer {

TsxJSONobject* as_object(TsxJSONbase* node) { return node != nullptr ? node->As<TsxJSONobject>() : nullptr; }
const TsxJSONobject* as_object(const TsxJSONbase* node) {
    return node != nullptr ? node->As<TsxJSONobject>() : nullptr;
}
TsxJSONlist* as_list(TsxJSONbase* node) { return node != nullptr ? node->As<TsxJSONlist>() : nullptr; }
const TsxJSONlist* as_list(const TsxJSONbase* node) { return node != nullptr ? node->As<TsxJSONlist>() : nullptr; }

const TsxJSONbase* member_of(const TsxJSONbase* node, std::u16string_view name) {
    const TsxJSONobject* object = as_object(node);
    return object != nullptr ? object->OldGetField(std::u16string(name)) : nullptr;
}

const TsxJSONlist* list_member(const TsxJSONbase* node, std::u16string_view name) {
    return as_list(member_of(node, name));
}

PinnedState pinned_state(const TsxJSONobject& tab) {
    const TsxJSONbase* pinned = member_of(&tab, kPinnedMember);
    if (pinned == nullptr) return PinnedState::No;
    const TsxJSONboolean* flag = pinned->As<TsxJSONboolean>();
    // A number or a string here is not taken for true or false.
    if (flag == nullptr) return PinnedState::NotABoolean;
    return flag->AsBoolean() ? PinnedState::Yes : PinnedState::No;
}

const TsxJSONbase* current_entry(const TsxJSONbase* tab) {
    const TsxJSONlist* entries = list_member(tab, u"entries");
    if (entries == nullptr || entries->Count() == 0) return nullptr;
    const TsxJSONbase* index = member_of(tab, u"index");
    const TsxJSONnumber* number = index != nullptr ? index->As<TsxJSONnumber>() : nullptr;
    if (number != nullptr) {
        const long double position = number->AsExtended();
        // The range is checked before the cast, so a huge value or a NaN never reaches it. With 3
        // entries, index 3 gives Child(2), while 0, 4 and 2.5 fall through to the last entry.
        if (position >= 1 && position <= entries->Count() && std::floor(position) == position) {
            return entries->Child(static_cast<std::int32_t>(position) - 1);
        }
    }
    return entries->Child(entries->Count() - 1);
}

}  // namespace nettoyer
