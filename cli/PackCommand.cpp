#include <string>

#include "cli/CommandErrors.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/FileNames.h"
#include "container/MozLz4.h"

namespace nettoyer::cli {

int run_pack(const ConversionOptions& options) {
    const std::string& name = single_file(options.files);
    const std::string bytes = read_input(name, {kLargestPackInput, "the most one LZ4 block holds"});
    std::string container;
    try {
        container = pack_container(bytes);
    } catch (const Error& e) {
        throw CommandFailure(shown_name(name) + ": cannot pack: " + e.what());
    }
    write_output(options.output, container);
    return kExitSuccess;
}

}  // namespace nettoyer::cli
