// What `nettoyer clean --dry-run` tells of a file: what a clean would keep
// and remove, as lines or as one JSON object, whose shape the manual
// documents.
#pragma once

#include <string>

#include "session/CleaningRun.h"

namespace nettoyer::cli {

// The lines, each ended by '\n', for the completed run with nothing
// written of the file `name`: the run's summary, then what a clean would
// remove; with `titles`, each tab it would remove (window, position,
// title, from the outcome's removed_tabs) as well.
std::string dry_run_lines(const std::string& name, const RunOutcome& outcome, bool titles);

// The completed run with nothing written of the file `name` as the compact JSON text of
//   {"file": NAME, "windows": N, "tabs_before": N, "tabs_after": N,
//    "pinned_kept": N, "tabs_removed": N, "root_members_removed": N,
//    "window_members_removed": N,
//    "removed_tabs": [{"window": W, "tab": T, "title": T, "url": U}]}
// where W and T count from 1 and a title or url the tab does not have as
// a string is null. Raises std::bad_alloc only.
std::string dry_run_json(const std::string& name, const RunOutcome& outcome);

}  // namespace nettoyer::cli
