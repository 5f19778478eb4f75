#include "cli/CommandErrors.h"
#include "cli/commandline/CommandOutput.h"
#include "cli/commands/Commands.h"
#include "cli/sessions/ContainerInput.h"
#include "cli/commandline/EachFile.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"

namespace nettoyer::cli {

// Several files go to standard output one after the other, as zcat puts
// them; -o names the output of one.
int run_unpack(const ConversionOptions& options) {
    const std::vector<std::string> files = filter_files(options.files);
    if (options.output && files.size() > 1) {
        throw UsageError("-o takes the output of one FILE, not of " + std::to_string(files.size()));
    }
    return for_each_file(files, [&options](const std::string& name) {
        write_output({options.output, options.force}, read_unpacked(name, options.max_size.value_or(kAnyText)).bytes);
    });
}

}  // namespace nettoyer::cli
