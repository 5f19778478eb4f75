/*
 * Runs fsync on a joinable thread that leaves its result in error_; the join in wait() orders that
 * write before the read.
 */
#include "platform/internal/BackgroundFlush.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace nettoyer::posix {

BackgroundFlush::~BackgroundFlush() { wait(); }

void BackgroundFlush::start(int fd) noexcept {
    if (started()) return;
    // A new thread inherits the signal mask of the one that makes it.
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        flusher_ = std::thread([this, fd] { error_ = ::fsync(fd) == 0 ? 0 : errno; });
    } catch (const std::system_error&) {
#ifdef __linux__
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int BackgroundFlush::wait() noexcept {
    // A joined thread is no longer joinable, so a repeated wait, such as the destructor's, returns
    // the same result at once.
    if (flusher_.joinable()) flusher_.join();
    return error_;
}

}  // namespace nettoyer::posix
