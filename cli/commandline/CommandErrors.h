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

}  // namespace nettoyer::cli
