/*
 * Passes bytes straight to and from the three standard descriptors with no buffer of its own.
 * Failures on input and output become InOutError with the system's reason, while those on standard
 * error are dropped.
 */
#include "platform/tool/StandardStreams.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Error.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {

const std::string_view kLineEnd = "\n";

std::size_t read_standard_input(char* into, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, into, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        // A signal that interrupts the read before any byte came is no failure, so the loop tries
        // again; a short read is returned as it is.
        if (errno != EINTR) throw InOutError("cannot read standard input: " + posix::error_text(errno));
    }
}

void write_standard_output(std::string_view bytes) {
    if (const int error = posix::write_fully(STDOUT_FILENO, bytes.data(), bytes.size()); error != 0) {
        throw InOutError("cannot write standard output: " + posix::error_text(error));
    }
}

bool standard_output_is_terminal() noexcept { return ::isatty(STDOUT_FILENO) == 1; }

bool standard_input_is_terminal() noexcept { return ::isatty(STDIN_FILENO) == 1; }

void write_standard_error(std::string_view bytes) noexcept {
    static_cast<void>(posix::write_fully(STDERR_FILENO, bytes.data(), bytes.size()));
}

void save_unprinted(std::span<const std::string_view>) noexcept {}

}  // namespace nettoyer
