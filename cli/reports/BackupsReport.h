// What `restore --list` says of a session file's backups: a line each,
// or with --json one JSON object, whose shape the manual documents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/reports/SessionReport.h"

namespace nettoyer::cli {

// A backup of a session file, read as the browser would read it
// (cli/sessions/BackupList.h finds them).
struct ListedBackup {
    std::optional<std::uint64_t> number;  // the N of FILE.bak.N, which restore --from takes; none for FILE.bak
    std::u16string path;
    SessionFileReading reading;
};

// "Backups of FILE, newest first (restore --from N takes FILE.bak.N):"
// and a line each: "  N  NAME  2026-12-25 23:40 UTC  1,234 bytes  2
// windows, 5 tabs, 2 pinned" (a "-" for FILE.bak, which restore takes
// without --from), or why it cannot be read; a line that says there is
// none when there is none. Raises std::bad_alloc only.
std::string backups_lines(const std::u16string& file, const std::vector<ListedBackup>& backups);

// The compact JSON text of
//   {"file": PATH, "backups": [{"number": N or null, "path": PATH, "size": N, "modified": SECONDS,
//                               "problem": S or null, "windows": N or null, "tabs": N or null,
//                               "pinned": N or null}]}
// Raises std::bad_alloc only.
std::string backups_json(const std::u16string& file, const std::vector<ListedBackup>& backups);

}  // namespace nettoyer::cli
