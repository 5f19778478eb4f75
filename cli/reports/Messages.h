// What the tool says besides the output it was asked for: its lines on
// standard error (each one line, after the tool's name) and its reports on
// standard output, as much of them as -q and -v want.
#pragma once

#include <string_view>

#include "platform/Error.h"

namespace nettoyer::cli {

enum class Verbosity {
    Quiet,    // -q: errors only
    Normal,
    Verbose,  // -v: also what is normal and so not said otherwise
};

// How much the tool says for the rest of the run. The command frame sets it
// once, from the command line, before the command's work begins.
void set_verbosity(Verbosity verbosity);
// The verbosity set, for work that only -v wants done.
Verbosity verbosity();

// Writes "nettoyer: " and `message` as one line on standard error, always;
// a `message` that lists things (candidates, places looked in) says what
// happened first and has kListItem before each item, which goes on a line
// of its own, indented.
void print_error(std::string_view message);
// Writes the failure `error` as print_error does, in the tool's one style
// "FILE: cause" where the error names a file (FileError), as its message
// otherwise.
void print_failure(const Error& error);
// Writes "nettoyer: warning: " and `message` as one line on standard error,
// unless quiet.
void print_warning(std::string_view message);

// Writes the report lines `lines` (each ended by '\n') on standard output,
// unless quiet. Raises InOutError when standard output cannot be written.
void report(std::string_view lines);
// Writes `lines` as report does, only when verbose.
void report_detail(std::string_view lines);

}  // namespace nettoyer::cli
