// The backups clean in place left of a session file, as `restore --list`
// shows them: each read as the browser would read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/reports/BackupsReport.h"
#include "platform/ReplaceOperations.h"

namespace nettoyer::cli {

// The backups of `file`, asked through `operations`, newest first: in
// each place a restore looks (backups_to_restore: where a clean now puts
// them, then beside the file, where earlier versions did), the backup and
// then its numbered ones from the highest N down. Only regular files count
// (a link at such a name is never moved by a restore). Raises as
// list_folder, and std::bad_alloc.
std::vector<ListedBackup> list_backups(ReplaceOperations& operations, const std::u16string& file);

}  // namespace nettoyer::cli
