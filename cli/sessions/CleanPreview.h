// What a clean of a session file would keep and remove, found without
// writing anything: the run of the clean itself with its products kept in
// hand (Products::InHand), and, when the tabs it would remove are wanted,
// the cleaning rules applied once more to the file's document as read
// again, whose tabs that the rules take out are the ones told. Nothing is
// locked or written; the file is read as any reader reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/CleaningRun.h"

namespace nettoyer::cli {

// A tab a clean would remove: its window's and its own position in the
// document, from 1, and the title and address of the entry it shows
// (none when it has none as a string).
struct RemovedTab {
    std::int32_t window = 0;
    std::int32_t tab = 0;
    std::optional<std::u16string> title;
    std::optional<std::u16string> url;
};

struct CleanPreview {
    RunOutcome outcome;              // the clean's run, nothing written
    std::vector<RemovedTab> removed;  // when asked for and the run completed
};

// Runs the clean of the file at `path` under `rules` with at most `text_limit` bytes of
// text, writing nothing; with `tabs`, also finds the tabs it would remove.
// Raises CommandFailure when the file changed between the two reads (the
// counts of the second are not the run's), and the platform's and the
// container's errors of the second read.
CleanPreview preview_clean(const std::u16string& path, const CleaningRules& rules, std::size_t text_limit,
                           bool tabs);

}  // namespace nettoyer::cli
