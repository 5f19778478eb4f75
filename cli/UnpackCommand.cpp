/*
 * Unpacks the one file the options name, in full, before write_output is entered with the result.
 */
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/ContainerInput.h"
#include "cli/ExitStatus.h"
#include "cli/FileNames.h"

namespace nettoyer::cli {

int run_unpack(const ConversionOptions& options) {
    write_output({options.output, options.force}, read_unpacked(single_file(options.files)).bytes);
    return kExitSuccess;
}

}  // namespace nettoyer::cli
