/*
 * Defers nothing here: construction and destruction make no system call.
 */
#include "platform/TemporaryRegistry.h"

namespace nettoyer {

InterruptsDeferred::InterruptsDeferred() noexcept : saved_{} {}

InterruptsDeferred::~InterruptsDeferred() = default;

}  // namespace nettoyer
