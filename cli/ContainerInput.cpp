#include "cli/ContainerInput.h"

#include "cli/CommandLine.h"
#include "container/MozLz4.h"

namespace nettoyer::cli {

UnpackedInput read_unpacked(const std::string& name) {
    const std::string container = read_input(name);
    if (container.size() >= kMozLz4HeaderSize && container.substr(0, kMozLz4Magic.size()) != kMozLz4Magic) {
        print_warning(shown_name(name) + ": not a mozLz4 container (bad magic)");
    }
    try {
        return {container.size(), unpack_container(container)};
    } catch (const ContainerError& e) {
        throw CommandFailure(shown_name(name) + ": cannot unpack: " + e.what());
    }
}

}  // namespace nettoyer::cli
