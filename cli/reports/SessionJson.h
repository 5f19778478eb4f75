// What `nettoyer info --json` writes of a session: one JSON object, whose
// shape the manual documents, for scripts and jq.
#pragma once

#include <cstddef>
#include <string>

#include "json/JsonBase.h"

namespace nettoyer::cli {

// The session document `root` of the file `name` (`file_size` bytes, its
// text `text_size`) as the compact JSON text of
//   {"file": NAME, "size": N, "text_size": N,
//    "totals": {"windows": N, "tabs": N, "pinned": N} or null,
//    "windows": [{"tabs": [{"pinned": true|false|null, "title": T, "url": U}] or null}]}
// where a title or url the tab does not have as a string is null, "pinned"
// is null when it is no boolean, and "windows" is empty when the document
// has no windows list. Raises std::bad_alloc only.
std::string session_json(const std::string& name, std::size_t file_size, std::size_t text_size,
                         const TsxJSONbase& root);

}  // namespace nettoyer::cli
