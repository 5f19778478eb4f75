// What `nettoyer info` tells of a session document: its version, its
// windows with their tabs (title and address of each, the pinned ones
// marked), then the closed windows and the closed tabs of each window.
#pragma once

#include <cstdint>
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

}  // namespace nettoyer::cli
