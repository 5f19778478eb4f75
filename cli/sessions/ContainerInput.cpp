#include "cli/sessions/ContainerInput.h"

#include <optional>
#include <string_view>

#include "cli/CommandErrors.h"
#include "cli/commandline/CommandInput.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/reports/ContainerCause.h"
#include "cli/reports/Messages.h"
#include "cli/reports/TextLayout.h"
#include "container/MozLz4.h"

namespace nettoyer::cli {
namespace {

const InputLimit kAnyContainer{kLargestContainer, "the most a mozLz4 file holds (the largest block of the largest text)"};

// The most a container with `header` can hold, as its size field says.
// Nothing for a size no container unpacks to: the header alone then
// answers as the whole file would, and nothing more is read. Raises
// CommandFailure for a text over `max_text`, and, before any size is read,
// for a file the browser encrypted.
std::optional<InputLimit> limit_of(const std::string& name, std::string_view header, std::size_t max_text) {
    if (is_encrypted_container(header)) throw CommandFailure(shown_name(name) + ": " + EncryptedContainer().what());
    const std::uint32_t text_size = container_size_field(header).value();
    if (text_size > max_text && text_size <= kAnyText) {
        throw CommandFailure(shown_name(name) + ": its size field says " + shown_number(text_size) +
                             " bytes of text, over the --max-size of " +
                             shown_number(static_cast<std::int64_t>(max_text)) + " bytes; nothing read");
    }
    const std::optional<std::size_t> largest = largest_container_for(text_size);
    if (!largest) return std::nullopt;
    return InputLimit{*largest, size_bound(text_size)};
}

}  // namespace

UnpackedInput read_unpacked(const std::string& name, std::size_t max_text) {
    const std::string container =
        read_input(name, kAnyContainer, {kMozLz4HeaderSize, [&](std::string_view header) {
                                             return limit_of(name, header, max_text);
                                         }});
    std::vector<ContainerIssue> issues;
    std::string bytes;
    try {
        bytes = unpack_container(container);
        issues = container_oddities(container, bytes.size());
    } catch (const ContainerError& e) {
        issues = container_oddities(container, std::nullopt);
        issues.push_back(e.issue());
        throw CommandFailure(shown_name(name) + ": " + unpack_failure_cause(issues).value_or(e.what()));
    }
    for (const std::string& warning : container_warnings(issues)) print_warning(shown_name(name) + ": " + warning);
    return {container.size(), std::move(bytes)};
}

}  // namespace nettoyer::cli
