// Puts something else in place of the process's standard output (fd 1)
// for as long as the object lives: a pipe whose contents the test reads,
// another descriptor, or nothing at all.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace nettoyer::test_support {

class StdoutRedirect {
public:
    // Standard output goes into a pipe; captured() returns what arrived.
    static StdoutRedirect to_pipe() {
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
        StdoutRedirect redirect(ends[1]);
        ::close(ends[1]);
        redirect.pipe_read_ = ends[0];
        return redirect;
    }
    // Fd 1 is a descriptor opened read-only: writes to it fail.
    static StdoutRedirect to_read_only() {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        StdoutRedirect redirect(fd);
        ::close(fd);
        return redirect;
    }
    // Fd 1 is closed.
    static StdoutRedirect closed() { return StdoutRedirect(-1); }

    StdoutRedirect(StdoutRedirect&& other) noexcept
        : saved_(std::exchange(other.saved_, -1)), pipe_read_(std::exchange(other.pipe_read_, -1)) {}
    StdoutRedirect& operator=(StdoutRedirect&&) = delete;
    ~StdoutRedirect() {
        restore();
        if (pipe_read_ >= 0) ::close(pipe_read_);
    }

    // Gives fd 1 back and returns everything written to the pipe.
    std::string captured() {
        restore();
        std::string text;
        char chunk[4096];
        ssize_t got = 0;
        while (pipe_read_ >= 0 && (got = ::read(pipe_read_, chunk, sizeof chunk)) > 0) text.append(chunk, got);
        return text;
    }

private:
    explicit StdoutRedirect(int replacement) {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        if (replacement >= 0) {
            ::dup2(replacement, STDOUT_FILENO);
        } else {
            ::close(STDOUT_FILENO);
        }
    }
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    int saved_ = -1;
    int pipe_read_ = -1;
};

}  // namespace nettoyer::test_support
