#include "cli/CommandOutput.h"

#include "cli/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/StandardStreams.h"

namespace nettoyer::cli {

void write_output(const std::optional<std::string>& name, const std::string& bytes) {
    if (name && *name != kStandardStream) {
        write_whole_file(to_path(*name), bytes);
        return;
    }
    write_standard_output(bytes);
}

}  // namespace nettoyer::cli
