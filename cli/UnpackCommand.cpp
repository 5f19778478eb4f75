#include <string>

#include "cli/Commands.h"
#include "container/MozLz4.h"

namespace nettoyer::cli {
namespace {

const OptionSpec kOptions[] = {{"-o", true}};

// Like the library, takes any file with a whole header whatever its magic,
// but says so. Unlike the library's file routine it writes nothing for a
// damaged block: here that is a failure to report, not a stage to go on
// from.
int run_unpack(const Arguments& arguments) {
    const std::string& name = single_operand(arguments);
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
    write_output(arguments.value("-o"), bytes);
    return kExitSuccess;
}

}  // namespace

const Command kUnpackCommand{"unpack", "unpack FILE [-o OUT]",
                             "write the bytes inside a mozLz4 file (to standard output by default)", kOptions,
                             run_unpack};

}  // namespace nettoyer::cli
