// What `nettoyer profiles --json` writes: the catalog as one JSON object,
// whose shape the manual documents, for scripts and jq.
#pragma once

#include <string>
#include <vector>

#include "cli/reports/ProfileFindings.h"
#include "profile/ProfileCatalog.h"

namespace nettoyer::cli {

// The compact JSON text of
//   {"profiles": [{"name": S, "default": B, "folder": PATH, "list": PATH or null, "group": S or null,
//                  "exists": B, "lock": {"state": "free"|"held"|"stale", "pid": N or null,
//                  "description": S} or null,
//                  "session_files": [{"label": S, "path": PATH, "size": N, "modified": SECONDS,
//                                     "problem": S or null, "windows": N or null, "tabs": N or null,
//                                     "pinned": N or null}],
//                  "next_start": {"file": PATH or null, "reason": S}}],
//    "places": [{"browser": S, "package": S or null, "folder": PATH}],
//    "problems": [S]}
// each profile's folder as its survey in `surveys` (one a profile, in the
// catalog's order) found it; "exists" is false, "lock" and "next_start"
// null and "session_files" empty for a folder that cannot be worked in.
// "places" are the `places` looked in, found or not.
// Raises std::bad_alloc only.
std::string profiles_json(const profile::Catalog& catalog, const std::vector<profile::ProfilePlace>& places,
                          const std::vector<ProfileSurvey>& surveys);

}  // namespace nettoyer::cli
