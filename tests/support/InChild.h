// A question asked from another process: what a second program, or a
// browser, would find. fcntl locks never conflict within one process, so
// a lock this process holds can only be seen from a child.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace nettoyer::test_support {

// The exit status of `question` asked in a child process; -1 when the
// child did not exit normally.
inline int in_child(const std::function<int()>& question) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(question());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace nettoyer::test_support
