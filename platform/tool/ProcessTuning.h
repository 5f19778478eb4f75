// How a program sets up its own process before any work. The library never
// does this: a host's allocator is the host's business.
#pragma once

namespace nettoyer {

// Prepares the process's allocator for one short burst of work on a
// document of up to a few MiB: where the platform allows it (glibc on
// Linux), the heap is grown once, kept, and advised to use huge pages, and
// large blocks come from it rather than from fresh mappings. A parse
// allocates a node per value, so without this a third of a clean's time
// goes to page faults. Harmless where it cannot apply; never fails.
void tune_process_for_short_work();

}  // namespace nettoyer
