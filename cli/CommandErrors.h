// The tool's own errors, beside the library's: a command line that does
// not fit, and work that failed in a way the tool words itself.
#pragma once

#include "platform/Error.h"

namespace nettoyer::cli {

// A command line that does not fit its command. The message is one line,
// without the tool's name.
class UsageError : public Error {
public:
    using Error::Error;
};

// A failure of a command's work, with a message that names what failed.
class CommandFailure : public Error {
public:
    using Error::Error;
};

// A profile with nothing to clean now: it has no session file yet, or a
// browser holds it and will write its session again. A failure of the
// command asked, unless the command was told that such a profile is to
// be left for another time (clean --unattended).
class NothingToClean : public CommandFailure {
public:
    using CommandFailure::CommandFailure;
};

}  // namespace nettoyer::cli
