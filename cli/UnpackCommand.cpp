#include <string>

#include "cli/Commands.h"
#include "cli/ContainerInput.h"

namespace nettoyer::cli {
namespace {

const OptionSpec kOptions[] = {{"-o", true}};

int run_unpack(const Arguments& arguments) {
    write_output(arguments.value("-o"), read_unpacked(single_operand(arguments)).bytes);
    return kExitSuccess;
}

}  // namespace

const Command kUnpackCommand{"unpack", "unpack FILE|- [-o OUT]",
                             "write the bytes inside a mozLz4 file (to standard output by default)", kOptions,
                             run_unpack};

}  // namespace nettoyer::cli
