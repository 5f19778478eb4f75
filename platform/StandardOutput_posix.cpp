#include "platform/StandardOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Error.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {

// The line goes out with one write, unbuffered, so that it is neither held
// back nor mixed with the host's own buffered output.
void write_diagnostic_line(std::string_view utf8_text) {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0) {
        throw InOutError("Standard output is not available: " + posix::error_text(errno));
    }
    std::string line(utf8_text);
    line += "\r\n";
    if (const int error = posix::write_fully(STDOUT_FILENO, line.data(), line.size()); error != 0) {
        throw InOutError("Cannot write to standard output: " + posix::error_text(error));
    }
}

}  // namespace nettoyer
