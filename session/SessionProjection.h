// The cleaning rules applied while the session text is read: one pass over
// the text that checks all of it as ParseText would, but builds only what
// the rules keep (the root's "windows" and members kept whole, each
// window's "tabs", each tab list's elements that are not objects and its
// tabs whose "pinned" is true) and only scans the rest. A tab it does not
// build holds its place in its list as null, and what its "pinned" said is
// kept beside the list. The rules themselves then run on that document,
// reading the tabs as scanned, so the document it yields is exactly what
// parsing the text and prune_session would leave.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "json/JsonObject.h"
#include "json/ParseFailure.h"
#include "session/CleaningRules.h"

namespace nettoyer {

enum class ProjectionEnd {
    Cleaned,           // document holds the cleaned session
    NotParsed,         // the text gives no tree; failure says why
    NotAnObject,       // the root is not an object
    NoWindows,         // the root holds no "windows" list
    PinnedNotBoolean,  // a tab's "pinned" is neither true nor false
    // The root repeats a member name. Which member of a repeated name the
    // cleaning keeps follows the name index's renumbering, which is not
    // worth copying here: the caller cleans the full tree instead.
    RepeatedRootName,
};

struct SessionProjection {
    ProjectionEnd end = ProjectionEnd::NotParsed;
    std::unique_ptr<TsxJSONobject> document;  // when Cleaned
    ParseFailure failure;                     // when NotParsed
    // What the cleaning rules did; complete when Cleaned.
    PruneCounts counts;
    // When PinnedNotBoolean: the tab at which the rules stopped.
    std::optional<PinnedFault> pinned_fault;
};

// Raises nothing: exhausted memory is the text's OutOfMemory failure, as
// ParseText answers it with no tree.
SessionProjection project_session(std::string_view text, const CleaningRules& rules = kExportRules);

}  // namespace nettoyer
