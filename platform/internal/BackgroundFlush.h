// The flush of a written file on a thread of its own, so that the disk's
// whole work for it (the data, the file's metadata and the journal's
// commit that only a flush asks for) overlaps what the caller does next.
#pragma once

#include <thread>

namespace nettoyer::posix {

class BackgroundFlush {
public:
    BackgroundFlush() = default;
    // Waits for a flush still running: the descriptor must outlive it.
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;

    // Starts fsync of `fd` on a new thread, which takes no signals (they
    // stay the main thread's to handle). Where no thread can be made, it
    // only starts the writeback (Linux), and started() stays false: the
    // caller's own fsync then does the rest. A second start does nothing.
    void start(int fd) noexcept;
    // Whether a flush was started.
    bool started() const { return flusher_.joinable(); }
    // Waits for the started flush; answers 0 when it put everything
    // written before start on the disk (or none was started), else its
    // error number.
    int wait() noexcept;

private:
    std::thread flusher_;
    int error_ = 0;
};

}  // namespace nettoyer::posix
