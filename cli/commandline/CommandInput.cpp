/*
 * Reads a command's whole input from a file or standard input under one byte limit, which the
 * input's first bytes may lower during the read.
 */
#include "cli/commandline/CommandInput.h"

#include "cli/CommandErrors.h"
#include "cli/commandline/FileNames.h"
#include "cli/reports/TextLayout.h"
#include "platform/BoundedRead.h"
#include "platform/FileSystem.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {

std::string read_input(const std::string& name, const InputLimit& limit, const LimitNarrowing& narrowing) {
    // Follows the limit in force, so that the refusal below names the right one. The lambda holds
    // it by reference and must not outlive this call.
    InputLimit applied = limit;
    ReadLimit bound{limit.bytes};
    if (narrowing.narrow) {
        bound.first_bytes = narrowing.first_bytes;
        bound.narrow = [&narrowing, &applied](std::string_view first) -> std::optional<std::size_t> {
            std::optional<InputLimit> narrowed = narrowing.narrow(first);
            if (!narrowed) return std::nullopt;
            // The limit can only go down: with 100 given, an answer of 40 applies, and 200 leaves
            // 100.
            if (narrowed->bytes < applied.bytes) applied = std::move(*narrowed);
            return applied.bytes;
        };
    }
    std::optional<std::string> bytes;
    if (name != kStandardStream) {
        // A command's input is only read: other readers of it, another
        // run of the tool's included, are not kept off.
        if (std::optional<ByteBuffer> file = read_file_at_most(to_path(name), bound, FileStream::Sharing::Readers)) {
            bytes = file->take_bytes();
        }
    } else {
        bytes = read_bounded(read_standard_input, 0, bound, shown_name(name));
    }
    // Both ways of reading leave this empty when the input exceeds the bound.
    if (!bytes) {
        throw CommandFailure(shown_name(name) + ": more than " + shown_number(static_cast<std::int64_t>(applied.bytes)) +
                             " bytes, " + applied.what);
    }
    return std::move(*bytes);
}

}  // namespace nettoyer::cli
