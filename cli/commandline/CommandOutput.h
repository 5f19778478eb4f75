// The one output of a command: standard output, or the file -o names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nettoyer::cli {

// Where a command's output goes: the file `name`, or standard output when
// there is no name or it is "-"; `replace` lets the file replace one
// already at that name.
struct OutputTarget {
    std::optional<std::string> name;
    bool replace = false;
};

// True when the output goes to standard output.
bool to_standard_output(const OutputTarget& target);

// Writes `bytes` where `target` says. A file is made new, exclusively, and
// never through whatever already has its name (a link is not followed):
// without `replace` a taken name raises CommandFailure ("OUT: exists; not
// replaced without --force"), with it the new file is renamed over what
// was there. Raises the library's file errors, InOutError when standard
// output cannot be written.
void write_output(const OutputTarget& target, std::string_view bytes);

}  // namespace nettoyer::cli
