// Which cleaning rules a clean applies: the browser's wherever what it
// writes is a session the browser reads (in place, or a profile's file,
// and a dry run of those), the export's for the sibling files of a FILE,
// which hosts and scripts read byte for byte.
#pragma once

#include "cli/commandline/CommandOptions.h"
#include "session/CleaningRules.h"

namespace nettoyer::cli {

inline const CleaningRules& cleaning_rules(const CleanOptions& options) {
    return options.in_place || options.profile ? kBrowserRules : kExportRules;
}

}  // namespace nettoyer::cli
