// Locks this process takes and holds while it works on files that a second
// run of the tool, or a browser, must keep off meanwhile. The system drops
// each one when the process ends, however it ends, so none goes stale. On
// POSIX a lock is a write lock (fcntl) over the whole file, which anyone
// may ask the holder of; on Windows the file open without sharing, which
// names no holder.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace nettoyer {

// What kept a lock from being taken: another process holds it.
struct LockBusy {
    std::optional<std::uint32_t> holder;  // where the system tells it
};

class LockFile {
public:
    // What becomes of the file when the lock is released.
    enum class Removal {
        Keep,             // it stays (another program's lock file, say)
        Remove,           // it goes
        RemoveIfCreated,  // it goes when taking the lock made it
    };

    // Takes the lock of the file `path`, creating it when it is missing.
    // Nothing at the name is opened through a link, and a FIFO, device or
    // folder there is not taken. Answers the lock, or who holds it. Raises
    // FileCreateError (the path and the system's reason) when the file
    // cannot be made or opened, or is no regular file.
    static std::variant<std::unique_ptr<LockFile>, LockBusy> take(const std::u16string& path, Removal removal);

    // take, tried again every 20 milliseconds for up to `patience` while
    // another process holds the lock.
    static std::variant<std::unique_ptr<LockFile>, LockBusy> take_waiting(const std::u16string& path,
                                                                          Removal removal,
                                                                          std::chrono::milliseconds patience);

    // Releases the lock, removing the file first where `removal` says so.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Whether the name still leads to the file this lock holds: a lock file
    // removed or replaced by someone else no longer keeps anyone off.
    bool still_at_name() const;

    struct Handle;

private:
    explicit LockFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

// How programs on this system hold a folder of theirs (a browser its
// profile): with an advisory lock on a file there, and beside it a
// symbolic link whose target names the process (POSIX), or with a file
// there open without sharing (Windows).
enum class LockStyle { AdvisoryWithLink, Exclusive };
LockStyle lock_style() noexcept;

// Creates the symbolic link `path` holding `target`, as a lock's link.
// Answers false, creating nothing, when something has the name. Raises
// FileCreateError for any other failure, and on a system whose LockStyle
// has no link.
bool create_lock_link(const std::u16string& path, const std::u16string& target);

}  // namespace nettoyer
