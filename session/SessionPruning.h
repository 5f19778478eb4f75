// The cleaning rules applied to a session document the parser loaded
// whole. A "pinned" that is no boolean stops them, and the result says
// where: a document that cannot be cleaned is an answer, not an error.
#pragma once

#include "json/JsonObject.h"
#include "session/CleaningRules.h"

namespace nettoyer {

// Cleans `root` in place (apply_cleaning_rules) and answers what it did:
// Pruned; NoWindows when the reduced root holds no "windows" list; or
// PinnedNotBoolean, with the tab in pinned_fault, where the rules stopped
// at a tab's "pinned": the document is then partly cleaned and must not
// be saved.
Pruning prune_session(TsxJSONobject& root, const CleaningRules& rules = kExportRules);

}  // namespace nettoyer
