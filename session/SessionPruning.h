// The cleaning rules applied to a session document the parser loaded
// whole, as a typed read of each tab's "pinned" would: a "pinned" that is
// no boolean raises.
#pragma once

#include "json/JsonErrors.h"
#include "json/JsonObject.h"
#include "session/CleaningRules.h"

namespace nettoyer {

// The typed read of a tab's "pinned" failed, at the tab `fault` names.
class PinnedNotBooleanError : public InvalidCast {
public:
    explicit PinnedNotBooleanError(const PinnedFault& fault) : fault_(fault) {}
    const PinnedFault& fault() const { return fault_; }

private:
    PinnedFault fault_;
};

// Cleans `root` in place (apply_cleaning_rules) and answers what it did:
// Pruned, or NoWindows when the reduced root holds no "windows" list.
//
// Raises PinnedNotBooleanError where the rules stop at a tab's "pinned";
// the document is then partly cleaned and must not be saved.
Pruning prune_session(TsxJSONobject& root, const CleaningRules& rules = kSessionRules);

}  // namespace nettoyer
