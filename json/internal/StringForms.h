// The two forms a string node holds its text in (see TsxJSONstring::FRead)
// and a member record its name (TsxJSONobjectmethod::FSharedName): the
// reader makes nodes that keep the UTF-8 it read, and the writers write
// that form without widening it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "json/JsonObject.h"
#include "json/JsonScalars.h"

namespace nettoyer::json_internal {

struct StringForms {
    // A string node holding the text whose UTF-8 form is `utf8`, which
    // must be well-formed: kept as it is in the pool the node comes from,
    // or widened at once where that pool cannot keep it. Raises
    // std::bad_alloc.
    static std::unique_ptr<TsxJSONstring> read(std::string_view utf8);
    // The UTF-8 form of the node's text while it holds only that form.
    static std::optional<std::string_view> utf8(const TsxJSONstring& node);
    // The UTF-8 form of the record's name while it is a name of its
    // pool's table.
    static std::optional<std::string_view> utf8(const TsxJSONobjectmethod& member);
};

}  // namespace nettoyer::json_internal
