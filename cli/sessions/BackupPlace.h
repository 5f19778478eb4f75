// Where the backup an in-place clean keeps of a session lies. A file
// beside a "sessionstore-backups" folder (a profile's own session file)
// has it in that folder, as sessionstore-backups/NAME.bak: the browser's
// own wipe of its sessions (clear history, clear on shutdown) removes that
// folder whole, so no copy of a session from before a clean outlives it,
// and the browser reads none of our names there. Any other file has it
// beside it, as FILE.bak, where earlier versions put every backup.
#pragma once

#include <string>
#include <vector>

namespace nettoyer::cli {

// The backup a clean in place of `file` makes, FILE.bak or
// sessionstore-backups/NAME.bak; the numbered ones are its name + ".N".
// Raises std::bad_alloc only.
std::u16string backup_of(const std::u16string& file);

// Where a restore of `file` looks for its backup, in turn: where a clean
// now puts it, then beside the file, where earlier versions put it.
std::vector<std::u16string> backups_to_restore(const std::u16string& file);

}  // namespace nettoyer::cli
