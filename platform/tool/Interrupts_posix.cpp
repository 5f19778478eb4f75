#include "platform/tool/Interrupts.h"

#include <signal.h>

#include "platform/TemporaryRegistry.h"

namespace nettoyer {
namespace {

// The handler's disposition was reset on entry (SA_RESETHAND), so the
// signal raised again, once this returns, ends the process as it would
// have without the handler.
void on_interrupt(int signal) {
    remove_registered_temporaries();
    ::raise(signal);
}

}  // namespace

void tidy_up_on_interrupt() noexcept {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_interrupt;
        action.sa_flags = static_cast<int>(SA_RESETHAND);  // the flag is the sign bit
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace nettoyer
