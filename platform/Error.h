// The library's one error contract: every failure is an exception derived
// from nettoyer::Error whose what() is the message text. Only the export's
// frame and the JSON parser catch them; everything else lets them pass.
#pragma once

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

}  // namespace nettoyer
