// The one error contract of the library and the tool.
//
// What throws: every failure is an exception derived from nettoyer::Error
// whose what() is the message text, except std::bad_alloc for exhausted
// memory (OutOfMemory where a read ran out of it, naming what it read). Platform errors (below) come from platform/; the container's
// from container/ContainerError.h; the JSON library's from
// json/JsonErrors.h; the cleaning rules' from session/SessionPruning.h;
// the tool's UsageError and CommandFailure from cli/CommandErrors.h. No
// function answers a failure through an out parameter or a flag: a
// finding that is no error (a container oddity, a run that stopped at a
// step) is part of a returned value.
//
// Who catches, and nothing else does:
// - the export's frame, which catches everything and returns;
// - the JSON parser, which turns any error inside it into no tree;
// - the container's file routines, which answer exactly the errors that
//   the container's rules answer otherwise (no output buffer: the
//   diagnostic line; a damaged block: an empty target);
// - the run's step recorder, which turns a step's error into the run's
//   outcome with its cause as a value;
// - the tool's command frame, which prints the message and sets the exit
//   status.
// A frame may catch to add what only it knows (the tool's in-place
// replace says what the source then holds) and raise another Error.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace nettoyer {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that exists could not be opened for reading. The message names the
// full path and gives the system's error text.
class FileOpenError : public Error {
public:
    using Error::Error;
};

// A file could not be created or truncated. The message names the full
// path and gives the system's error text.
class FileCreateError : public Error {
public:
    using Error::Error;
};

// A read or write on an open file or on standard output failed, or wrote
// fewer bytes than asked.
class InOutError : public Error {
public:
    using Error::Error;
};

// Memory ran out while a file (or standard input) was read. The message
// names it and says how far the read got: "F: out of memory after reading
// N bytes".
class OutOfMemory : public Error {
public:
    OutOfMemory(const std::string& shown_source, std::size_t bytes_read)
        : Error(shown_source + ": out of memory after reading " + std::to_string(bytes_read) + " bytes") {}
};

}  // namespace nettoyer
