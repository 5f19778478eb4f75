// The one output of a command: standard output, or the file -o names.
#pragma once

#include <optional>
#include <string>

namespace nettoyer::cli {

// Writes `bytes` to the file `name`, replacing it, or to standard output
// when there is no name or it is "-". Raises the library's file errors,
// InOutError when standard output cannot be written.
void write_output(const std::optional<std::string>& name, const std::string& bytes);

}  // namespace nettoyer::cli
