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

namespace nettoyer::cli {

struct SessionFileReading {
    std::int64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970-01-01 UTC
    // Why the browser could not use it ("cannot be read: the LZ4 block is
    // damaged"); nothing when it can.
    std::optional<std::string> problem;
    std::optional<SessionTotals> totals;  // when it can and has a windows list
    // A file the browser encrypted: the browser reads it, the tool cannot
    // (problem says so).
    bool encrypted = false;
};

// Why the browser would pass over the file read as `reading` at its
// start; nothing when it would read it, as it reads a file it encrypted.
std::optional<std::string> browser_problem(const SessionFileReading& reading);

// Reads the file at `path`, no further than its header allows, without
// writing anything; memory that runs out while it is read or unpacked is
// a problem of the file. Raises only std::bad_alloc.
SessionFileReading read_session_file(const std::u16string& path);

// Readings already made, by the file's path, so that a file is read once.
using SessionFileReadings = std::map<std::u16string, SessionFileReading>;

// The one line, without line end, that tells of `reading`: its size, age
// and totals, or why it cannot be read; `now` is the current time.
std::string reading_line(const SessionFileReading& reading, std::int64_t now);

}  // namespace nettoyer::cli
