// The frame of one file, for the commands that take several: every file
// is tried, whatever became of the ones before it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nettoyer::cli {

// Runs `work` on each of `names` in turn. One that raises an Error gets its
// one line on standard error (print_failure), and the next is tried. Answers
// kExitSuccess when every one succeeded, kExitFailure otherwise.
int for_each_file(const std::vector<std::string>& names, const std::function<void(const std::string& name)>& work);

}  // namespace nettoyer::cli
