/*
 * Keeps a per-thread count of live WithheldDiagnostics objects, which diagnostics_withheld tests.
 */
#include "platform/StandardOutput.h"

namespace nettoyer {
namespace {

// A count, not a flag: ending the inner of two scopes leaves 1, still withheld.
thread_local int withheld_scopes = 0;

}  // namespace

WithheldDiagnostics::WithheldDiagnostics() { ++withheld_scopes; }

WithheldDiagnostics::~WithheldDiagnostics() { --withheld_scopes; }

bool diagnostics_withheld() noexcept { return withheld_scopes > 0; }

}  // namespace nettoyer
