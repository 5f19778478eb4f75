// A profile's session files and which of them the browser reads at its
// next start. It tries, in order: sessionstore.jsonlz4 (written at a clean
// shutdown), then in sessionstore-backups/ recovery.jsonlz4 (written every
// few seconds while it runs), recovery.baklz4 (the recovery file before
// that), previous.jsonlz4 (the session the last run started from) and the
// newest upgrade.jsonlz4-BUILDID (kept at an upgrade; read only when the
// browser restores sessions itself); the first that is there and reads
// whole is the one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nettoyer::profile {

struct SessionFile {
    std::string label;    // the path under the profile folder, '/'-separated, as shown
    std::u16string path;  // the full path
    std::string role;     // what the browser keeps in it
};

// Every session file the profile folder holds now, in the browser's order
// (older upgrade backups last). Only regular files count: a symbolic link
// or anything else at a session file's name is never read or cleaned. Raises FileOpenError when
// sessionstore-backups exists but cannot be listed.
std::vector<SessionFile> session_files(const std::u16string& folder);

// True when nothing stands at any name the browser reads a session
// from: a profile the browser has not yet run in, or one whose session
// it has not yet written. A link, a folder or a FIFO there is something.
// Raises as session_files.
bool holds_no_session_file(const std::u16string& folder);

// Why the session file at a path cannot serve the browser ("the LZ4 block
// is damaged"), or nothing when it can.
using SessionCheck = std::function<std::optional<std::string>(const std::u16string& path)>;

struct NextSession {
    std::optional<SessionFile> file;  // none when no file would be read
    std::string reason;               // one sentence: why this file, or why none
};

// The file the browser will read at its next start from the profile
// folder `folder`, asking `check` of each candidate in turn. When the
// browser would read a candidate that the tool does not (through a
// symbolic link, a FIFO, a device), there is none: the reason says so.
NextSession next_session(const std::u16string& folder, const SessionCheck& check);

// The file beside the session `session` (in its folder, or in the
// profile folder above sessionstore-backups/) in which a browser built on
// this one keeps what the session alone does not: Zen keeps its pinned
// tabs in zen-sessions.jsonlz4, matched tab by tab with the session, so a
// clean of the session alone would lose them. Nothing when there is none.
// Raises std::bad_alloc only.
std::optional<std::u16string> companion_session(const std::u16string& session);

}  // namespace nettoyer::profile
