// The one error contract of the library and the tool.
//
// What throws: every failure is an exception derived from nettoyer::Error
// whose what() is the message text, except std::bad_alloc for exhausted
// memory (OutOfMemory where a read ran out of it, naming what it read).
// Platform errors (below) come from platform/; the container's from
// container/ContainerError.h; the JSON library's from json/JsonErrors.h;
// the profiles' ProfileError from profile/ProfileError.h; the tool's UsageError and
// CommandFailure from cli/commandline/CommandErrors.h. No function answers a failure
// through an out parameter or a flag, nor passes a result out through a
// reference: a finding that is no error (a container oddity, the
// diagnostic line due, a document the cleaning rules cannot clean, a run
// that stopped at a step) is part of a returned value.
//
// Who catches, and nothing else does:
// - the export's frame, which catches everything and returns;
// - the JSON parser, and the session's projection, which parses as it
//   goes: running out of memory inside them is the parser's answer to
//   any error, no tree (ParseFailureReason::OutOfMemory);
// - the container's file routines, which answer exactly the errors that
//   the container's rules answer otherwise (no output buffer, a header
//   cut short: the diagnostic line, due; a damaged block: an empty
//   output);
// - the run's step recorder, which turns a step's error into the run's
//   outcome with its cause as a value (what a step finds wanting, such as
//   a document the rules cannot clean, is returned and never raised);
// - the tool's frames, which print the message and set the exit status:
//   the command's (cli/main.cpp), one per file in the commands that take
//   several (cli/commands/EachFile.h), which try every file, and one per session
//   file that `profiles` reads, which describes a file it cannot read and
//   goes on, and `clean --unattended`'s, which says a profile with nothing
//   to clean now (cli's NothingToClean) in one line and ends with success;
// - the profile catalog, where one profiles.ini that cannot be read is one
//   of the catalog's problems and the other lists are still read, and a
//   folder named directly stands on its own when no list can be read;
// - platform's questions that raise nothing (path_info, file_exists,
//   delete_file, ...): a name they cannot put into the system's form for
//   want of memory gets the answer of a name the system cannot examine;
// - the registry of temporaries (TemporaryRegistry.h), where a name it
//   cannot keep for want of memory is left to the next run, as after a
//   kill;
// - the safe replace, which removes its temporary on the way out of a
//   failure and lets the failure go on, and the tool's in-place replace
//   and restore, which undo their steps the same way and gather what
//   could not be undone into the message.
// A frame may catch to add what only it knows and raise another Error:
// the in-place replace and the restore say what the files then hold; a
// dry run's second read of a file that no longer reads as the first says
// that the file changed (cli/sessions/CleanPreview.h); a failed
// allocation becomes OutputBufferUnavailable in the codec and OutOfMemory
// in a bounded read, naming the buffer or the file; the tool's pack and
// unpack name the file; an ini file's error names the file; CLI11's
// findings become UsageError (cli/commandline/CommandSyntax.cpp).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nettoyer {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the system would not do with one file, as values beside the
// message, for a caller that words it its own way ("FILE: cause"): the
// file as shown (through the neutraliser) and the cause, "No such file or
// directory" for an open or read, "cannot create: Permission denied" for
// anything else. Both are empty when the error was raised with a message
// only.
class FileError : public Error {
public:
    using Error::Error;
    // The message "Cannot VERB file "PATH": REASON" and its parts.
    FileError(std::string_view verb, std::u16string_view path, std::string_view reason);

    const std::string& subject() const noexcept { return subject_; }
    const std::string& cause() const noexcept { return cause_; }
    // The system's reason alone ("No such file or directory").
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string subject_;
    std::string cause_;
    std::string reason_;
};

// A file that exists could not be opened for reading. The message names the
// full path and gives the system's error text.
class FileOpenError : public FileError {
public:
    using FileError::FileError;
};

// A file could not be created or truncated. The message names the full
// path and gives the system's error text.
class FileCreateError : public FileError {
public:
    using FileError::FileError;
};

// A read or write on an open file or on standard output failed, or wrote
// fewer bytes than asked.
class InOutError : public FileError {
public:
    using FileError::FileError;
};

// Memory ran out while a file (or standard input) was read. The message
// names it and says how far the read got: "F: out of memory after reading
// N bytes".
class OutOfMemory : public Error {
public:
    OutOfMemory(const std::string& shown_source, std::size_t bytes_read)
        : Error(shown_source + ": out of memory after reading " + std::to_string(bytes_read) + " bytes"),
          bytes_read_(bytes_read) {}
    std::size_t bytes_read() const { return bytes_read_; }

private:
    std::size_t bytes_read_;
};

}  // namespace nettoyer
