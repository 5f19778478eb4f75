// How a program sets up its own process before any work. The library never
// does this: a host's allocator is the host's business.
#pragma once

namespace nettoyer {

// Prepares the process's allocator for one short burst of work on a
// document of up to a few MiB: where the platform allows it (glibc on
// Linux), the heap is grown once, kept, and advised to use huge pages, and
// large blocks come from it rather than from fresh mappings. The tool's
// texts and trees then fault in 2 MiB at a time instead of 4 KiB: measured
// per command (bench/README.md), it saves a tenth to a third of clean,
// info, profiles and json at 5 MB and 50 MB, and costs nothing at 1 MiB, so
// every command has it. A process whose memory is limited (ulimit -v or -d)
// is left as it is, so that the reserve never makes a block that fits the
// limit fail. Harmless where it cannot apply; never fails.
void tune_process_for_short_work();

}  // namespace nettoyer
