// The files this process made and has not yet renamed over their names or
// removed: temporaries, the partial output of an exclusive create, the
// lock files and links a lock made. Each is registered the moment it
// exists and forgotten the moment it is renamed or removed, so that an
// interrupt (platform/tool/Interrupts.h) removes exactly what this run
// would have left behind. A process killed outright leaves them; the next
// run removes its temporaries (Temporaries.h).
#pragma once

#include <string>

namespace nettoyer {

// Defers the interrupts that remove registered files, for the calling
// thread, from construction to destruction: a file is made and registered,
// or removed and forgotten, inside one, so that an interrupt finds every
// file of this run registered and no name that another run took since.
// On POSIX it blocks SIGINT, SIGTERM and SIGHUP; on Windows, whose console
// handler runs on a thread of its own, it does nothing.
class InterruptsDeferred {
public:
    InterruptsDeferred() noexcept;
    ~InterruptsDeferred();
    InterruptsDeferred(const InterruptsDeferred&) = delete;
    InterruptsDeferred& operator=(const InterruptsDeferred&) = delete;

private:
    alignas(8) unsigned char saved_[128];  // the signal mask before, on POSIX
};

// Registers the file `path`, which this process just made. A name that
// cannot be registered (every slot taken, no memory) is left to the next
// run, as after a kill. Raises nothing.
void register_temporary(const std::u16string& path) noexcept;

// Forgets the file `path` once it was renamed or removed; a name never
// registered is fine. Raises nothing.
void forget_temporary(const std::u16string& path) noexcept;

// Removes every file still registered, without allocating or locking, so
// that a signal handler may call it; what cannot be removed stays. Raises
// nothing.
void remove_registered_temporaries() noexcept;

}  // namespace nettoyer
