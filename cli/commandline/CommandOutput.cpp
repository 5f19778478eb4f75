/*
 * Sends a command's bytes to standard output or to a file, where the target's flag chooses between
 * replacing and creating a new one.
 */
#include "cli/commandline/CommandOutput.h"

#include <memory>

#include "cli/CommandErrors.h"
#include "cli/commandline/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/ReplaceOperations.h"
#include "platform/SafeReplace.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {

bool to_standard_output(const OutputTarget& target) { return !target.name || *target.name == kStandardStream; }

void write_output(const OutputTarget& target, std::string_view bytes) {
    // Settled first, since past this point the name is known to hold a value and can be
    // dereferenced.
    if (to_standard_output(target)) return write_standard_output(bytes);
    const std::u16string path = to_path(*target.name);
    if (target.replace) return replace_file(path, bytes);
    const std::unique_ptr<ReplaceOperations> operations = system_replace_operations();
    // A false answer is taken to mean the name exists.
    if (!SafeReplace(*operations).write_new(path, bytes, nullptr)) {
        throw CommandFailure(shown_name(*target.name) + ": exists; not replaced without --force");
    }
}

}  // namespace nettoyer::cli
