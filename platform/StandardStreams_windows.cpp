#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <io.h>

namespace nettoyer {

void use_binary_mode(std::FILE* stream) noexcept { _setmode(_fileno(stream), _O_BINARY); }

}  // namespace nettoyer
