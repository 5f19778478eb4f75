// What an interrupt does to a run of the tool: SIGINT, SIGTERM and SIGHUP
// on POSIX, Ctrl-C and Ctrl-Break on Windows remove every file the run
// registered (platform/TemporaryRegistry.h: its temporaries, lock files
// and the profile hold's link), and the process then ends as the signal
// ends it, so that its parent sees the signal's status. The locks
// themselves go with the process. A signal that was ignored when the tool
// started stays ignored (nohup).
#pragma once

namespace nettoyer {

// Installs the handlers, once, before the program's work begins.
void tidy_up_on_interrupt() noexcept;

}  // namespace nettoyer
