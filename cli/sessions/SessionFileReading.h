// A profile's session file read the way the browser reads it at start: a
// mozLz4 container with its magic, an undamaged block and a JSON object
// inside. What `nettoyer profiles` shows of each file, and the check that
// picks the file the browser will read next.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "cli/reports/SessionReport.h"
#include "session/CleaningRun.h"

namespace nettoyer::cli {

// A session file read as the browser reads it, for a run: why the browser
// could not use it, or its source, read, unpacked and parsed as the run
// will parse it, to hand to that run.
struct SessionReading {
    std::optional<std::string> problem;   // "cannot be read: the LZ4 block is damaged"
    std::optional<SessionSource> source;  // exactly when there is no problem
    // A file the browser encrypted: the browser reads it, the tool cannot
    // (problem says so).
    bool encrypted = false;
};

// Reads the file at `path` (never through a link), no further than its
// header allows, without writing anything, and parses it as a run with
// `settings` does; memory that runs out while it is read is a problem of
// the file. Raises only std::bad_alloc.
SessionReading read_session(const std::u16string& path, const RunSettings& settings);

// Reads the file at `path` as read_session does, and its totals. Raises
// only std::bad_alloc.
SessionFileReading read_session_file(const std::u16string& path);

// Why the browser would pass over the file read as `reading` at its
// start; nothing when it would read it, as it reads a file it encrypted.
std::optional<std::string> browser_problem(const SessionReading& reading);
std::optional<std::string> browser_problem(const SessionFileReading& reading);

}  // namespace nettoyer::cli
