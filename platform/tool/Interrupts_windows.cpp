#include "platform/tool/Interrupts.h"

#include <windows.h>

#include "platform/TemporaryRegistry.h"

namespace nettoyer {
namespace {

// Runs on a thread of its own; answering FALSE hands the event on to the
// system's handler, which ends the process with STATUS_CONTROL_C_EXIT.
BOOL WINAPI on_console_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) remove_registered_temporaries();
    return FALSE;
}

}  // namespace

void tidy_up_on_interrupt() noexcept { SetConsoleCtrlHandler(on_console_event, TRUE); }

}  // namespace nettoyer
