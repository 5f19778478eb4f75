// What `nettoyer info` tells of a session document: its version, its
// windows with their tabs (title and address of each, the pinned ones
// marked), then the closed windows and the closed tabs of each window.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "json/JsonBase.h"

namespace nettoyer::cli {

struct SessionTotals {
    std::int32_t windows = 0;
    std::int32_t tabs = 0;    // of the windows whose "tabs" is a list
    std::int32_t pinned = 0;  // of those, the tabs whose "pinned" is true
};

// The totals of the document's "windows"; nothing when it has no such
// list. Raises nothing.
std::optional<SessionTotals> session_totals(const TsxJSONbase& root);

// "2 windows, 5 tabs, 2 pinned", without line end.
std::string totals_line(const SessionTotals& totals);

// The report's lines, each ended by '\n'. Any document is described:
// members that are missing or of another kind than a session has show as
// "?" (no closed windows or tabs at all are told as such), and texts are
// fitted to one line each. Raises nothing but std::bad_alloc.
std::string describe_session(const TsxJSONbase& root);

// What `nettoyer profiles` shows of a session file.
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

// Readings already made, by the file's path, so that a file is read once.
using SessionFileReadings = std::map<std::u16string, SessionFileReading>;

// The one line, without line end, that tells of `reading`: its size, age
// and totals, or why it cannot be read; `now` is the current time.
std::string reading_line(const SessionFileReading& reading, std::int64_t now);

}  // namespace nettoyer::cli
