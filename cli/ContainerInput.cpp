#include "cli/ContainerInput.h"

#include "cli/CommandLine.h"
#include "container/MozLz4.h"

namespace nettoyer::cli {

UnpackedInput read_unpacked(const std::string& name) {
    const std::string container = read_input(name);
    if (container.size() >= kMozLz4HeaderSize && container.substr(0, kMozLz4Magic.size()) != kMozLz4Magic) {
        print_warning(shown_name(name) + ": not a mozLz4 container (bad magic)");
    }
    bool damaged = false;
    std::string bytes;
    try {
        bytes = unpack_container(container, &damaged);
    } catch (const OutputBufferUnavailable& e) {
        throw CommandFailure(shown_name(name) + ": cannot unpack: " + e.what());
    }
    if (damaged) throw CommandFailure(shown_name(name) + ": cannot unpack: the LZ4 block is damaged");
    return {container.size(), std::move(bytes)};
}

}  // namespace nettoyer::cli
