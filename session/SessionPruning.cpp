/*
 * Cleans an already parsed tree by handing it to the shared rules.
 */
#include "session/SessionPruning.h"

namespace nettoyer {

Pruning prune_session(TsxJSONobject& root, const CleaningRules& rules) {
    return apply_cleaning_rules(root, rules, TabReader());
}

}  // namespace nettoyer
