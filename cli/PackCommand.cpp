#include <string>

#include "cli/Commands.h"
#include "container/MozLz4.h"

namespace nettoyer::cli {
namespace {

const OptionSpec kOptions[] = {{"-o", true}};

int run_pack(const Arguments& arguments) {
    const std::string& name = single_operand(arguments);
    const std::string bytes = read_input(name, {kLargestPackInput, "the most one LZ4 block holds"});
    std::string container;
    try {
        container = pack_container(bytes);
    } catch (const Error& e) {
        throw CommandFailure(shown_name(name) + ": cannot pack: " + e.what());
    }
    write_output(arguments.value("-o"), container);
    return kExitSuccess;
}

}  // namespace

const Command kPackCommand{"pack", "pack FILE|- [-o OUT]",
                           "write a file packed as mozLz4 (to standard output by default)", kOptions, run_pack};

}  // namespace nettoyer::cli
