#include <string>

#include "cli/CommandErrors.h"
#include "cli/commandline/CommandInput.h"
#include "cli/commandline/CommandOutput.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commandline/FileNames.h"
#include "cli/commands/Commands.h"
#include "container/MozLz4.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {

// A container on a terminal is garbage on the screen, and what was meant
// is almost always -o; the refusal comes before any input is read.
int run_pack(const ConversionOptions& options) {
    const std::vector<std::string> files = filter_files(options.files);
    const std::string& name = single_file(files);
    const OutputTarget target{options.output, options.force};
    if (to_standard_output(target) && !options.force && standard_output_is_terminal()) {
        throw CommandFailure("standard output: is a terminal; a mozLz4 file is not written to one without --force");
    }
    const std::string bytes = read_input(name, {kLargestPackInput, "the most one LZ4 block holds"});
    std::string container;
    try {
        container = pack_container(bytes);
    } catch (const Error& e) {
        throw CommandFailure(shown_name(name) + ": cannot pack: " + e.what());
    }
    write_output(target, container);
    return kExitSuccess;
}

}  // namespace nettoyer::cli
