/*
 * Checks the count of FILE operands and converts names between command-line bytes, UTF-16 paths
 * and the text shown in messages.
 */
#include "cli/commandline/FileNames.h"

#include "cli/CommandErrors.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {

std::u16string_view name_in_folder(std::u16string_view path) {
    // The index stands one past the character tested, so the unsigned count stops at 0 without
    // wrapping: "a/b" gives "b" at i = 2, and a trailing separator gives an empty name.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (is_path_separator(path[i - 1])) return path.substr(i);
    }
    return path;
}

const std::vector<std::string>& some_files(const std::vector<std::string>& files) {
    if (files.empty()) throw UsageError("no FILE given");
    return files;
}

std::vector<std::string> filter_files(const std::vector<std::string>& files) {
    // With no files and a terminal as input, some_files below raises the UsageError.
    if (files.empty() && !standard_input_is_terminal()) return {std::string(kStandardStream)};
    return some_files(files);
}

// The reference points into the caller's vector, which must outlive it.
const std::string& single_file(const std::vector<std::string>& files) {
    if (some_files(files).size() > 1) throw UsageError("one FILE expected, got " + std::to_string(files.size()));
    return files.front();
}

std::string shown_name(std::string_view name) {
    return name == kStandardStream ? "standard input" : shown_text(name);
}

std::u16string to_path(std::string_view name) { return name_from_bytes(name); }

std::string name_of(const std::u16string& path) {
    std::optional<std::string> name = name_bytes(path);
    if (!name) throw CommandFailure(shown_path(path) + ": the name has no form on this system");
    return *std::move(name);
}

}  // namespace nettoyer::cli
