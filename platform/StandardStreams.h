// The process's standard streams as byte channels.
#pragma once

#include <cstdio>

namespace nettoyer {

// Makes `stream` (stdin or stdout) pass bytes through unchanged, line ends
// included; where the system translates text streams (Windows), it stops.
void use_binary_mode(std::FILE* stream) noexcept;

}  // namespace nettoyer
