// The frame of one file, for the commands that take several: every file
// is tried, whatever became of the ones before it.
#pragma once

#include <functional>

#include "cli/commandline/ExitStatus.h"

namespace nettoyer::cli {

// Runs `work`; one that raises an Error gets its one line on standard
// error (print_failure). Answers whether it returned.
bool tried(const std::function<void()>& work);

// Runs `work` on each of `files` (their names, paths or targets) in turn,
// each in its own frame (tried). Answers kExitSuccess when every one
// succeeded, kExitFailure otherwise.
template <typename Files, typename Work>
int for_each_file(Files&& files, const Work& work) {
    bool all_succeeded = true;
    for (auto& file : files) all_succeeded = tried([&] { work(file); }) && all_succeeded;
    return all_succeeded ? kExitSuccess : kExitFailure;
}

}  // namespace nettoyer::cli
