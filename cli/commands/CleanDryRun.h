// `nettoyer clean --dry-run`: what a clean would keep and remove, told
// without writing anything or holding a lock, so that it works while a
// browser runs on the profile.
#pragma once

#include "cli/commandline/CommandOptions.h"

namespace nettoyer::cli {

// Tells, for each FILE or for the file the profile's browser reads next,
// what a clean would keep and remove (-v: and the titles of the tabs it
// would remove; --json: all of it as one JSON object a line). Answers the
// exit status of a clean that would fail or succeed as these do.
int run_dry_clean(const CleanOptions& options);

}  // namespace nettoyer::cli
