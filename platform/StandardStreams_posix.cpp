#include "platform/StandardStreams.h"

namespace nettoyer {

// POSIX streams never translate.
void use_binary_mode(std::FILE*) noexcept {}

}  // namespace nettoyer
