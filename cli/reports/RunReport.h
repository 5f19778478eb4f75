// How `nettoyer clean` tells of one cleaning run: a short summary of a run
// that left all three sibling files, one line for any other.
#pragma once

#include <string>
#include <vector>

#include "session/CleaningRun.h"

namespace nettoyer::cli {

// True when the run went through all its steps and every stage wrote its
// file: a stage that only gave its diagnostic leaves a sibling missing.
bool run_completed(const RunOutcome& outcome);

// The first two lines, each ended by '\n', of the summary of a completed
// run of the file `name`: the windows and the tabs before and after (with
// the pinned ones kept), then the sizes of the source and of the three
// siblings. A size the outcome lacks shows as "?".
std::string run_summary(const std::string& name, const RunOutcome& outcome);

// The line, ended by '\n', naming the sibling files the run of `path`
// wrote, by the suffix each added to the path.
std::string siblings_line(const std::u16string& path, const RunOutcome& outcome);

// The one line, without line end, for a run of the file `name` (at `path`)
// that did not complete: why the path is no file, or the step that failed
// and the real cause (the container's, the parser's reason, the tab whose
// "pinned" is no boolean, or the error), and the files it wrote.
std::string run_failure(const std::string& name, const std::u16string& path, const RunOutcome& outcome);

// The texts of the warning lines a run deserves: the container's oddities
// (a wrong magic, a size field that is not the block's), unless the
// failure line already names the container as the cause.
std::vector<std::string> run_warnings(const RunOutcome& outcome);

}  // namespace nettoyer::cli
