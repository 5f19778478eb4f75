// The shape of a session document as the cleaning rules and the tool's
// report read it: the member names, the object and list views of a value,
// and what a tab's "pinned" says. One place, so that the rules and the
// report cannot come to disagree. Names compare exactly, code unit by code
// unit, through the object's own name lookup.
#pragma once

#include <string_view>

#include "json/JsonObject.h"

namespace nettoyer {

inline constexpr std::u16string_view kWindowsMember = u"windows";
inline constexpr std::u16string_view kVersionMember = u"version";
inline constexpr std::u16string_view kGlobalMember = u"global";
inline constexpr std::u16string_view kTabsMember = u"tabs";
inline constexpr std::u16string_view kPinnedMember = u"pinned";
inline constexpr std::u16string_view kSessionMember = u"session";
inline constexpr std::u16string_view kSavedGroupsMember = u"savedGroups";
inline constexpr std::u16string_view kCookiesMember = u"cookies";
inline constexpr std::u16string_view kSelectedMember = u"selected";
inline constexpr std::u16string_view kClosedTabsMember = u"_closedTabs";
inline constexpr std::u16string_view kClosedGroupsMember = u"closedGroups";
inline constexpr std::u16string_view kFormDataMember = u"formdata";

// `node` as an object or a list; none when it is none or of another kind.
TsxJSONobject* as_object(TsxJSONbase* node);
const TsxJSONobject* as_object(const TsxJSONbase* node);
TsxJSONlist* as_list(TsxJSONbase* node);
const TsxJSONlist* as_list(const TsxJSONbase* node);

// The value of the member `name` of `node`; none when `node` is no object
// or has no such member.
const TsxJSONbase* member_of(const TsxJSONbase* node, std::u16string_view name);
// That value as a list; none when it is none or no list.
const TsxJSONlist* list_member(const TsxJSONbase* node, std::u16string_view name);

// What a tab's "pinned" says. A tab without one is not pinned; a "pinned"
// that is no boolean says nothing either way.
enum class PinnedState { No, Yes, NotABoolean };
PinnedState pinned_state(const TsxJSONobject& tab);

// The history entry the tab shows: entries[index - 1] for its 1-based
// "index", the last entry when the index is missing or points nowhere;
// none when the tab has no entries.
const TsxJSONbase* current_entry(const TsxJSONbase* tab);

}  // namespace nettoyer
