/*
 * Blocks SIGINT, SIGTERM and SIGHUP for the calling thread while an object lives, then puts back
 * the mask it found, so a nested object leaves them blocked for the outer one.
 */
#include <pthread.h>
#include <signal.h>

#include <new>

#include "platform/TemporaryRegistry.h"

namespace nettoyer {

static_assert(sizeof(sigset_t) <= 128 && alignof(sigset_t) <= 8);

InterruptsDeferred::InterruptsDeferred() noexcept : saved_{} {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
    ::pthread_sigmask(SIG_BLOCK, &interrupts, new (saved_) sigset_t);
}

InterruptsDeferred::~InterruptsDeferred() {
    ::pthread_sigmask(SIG_SETMASK, std::launder(reinterpret_cast<sigset_t*>(saved_)), nullptr);
}

}  // namespace nettoyer
