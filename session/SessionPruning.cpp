/*
 * Runs the shared rules with the plain TabReader and turns a reported fault into an exception.
 */
#include "session/SessionPruning.h"

namespace nettoyer {

Pruning prune_session(TsxJSONobject& root, const CleaningRules& rules) {
    Pruning pruning = apply_cleaning_rules(root, rules, TabReader());
    if (pruning.pinned_fault) throw PinnedNotBooleanError(*pruning.pinned_fault);
    return pruning;
}

}  // namespace nettoyer
