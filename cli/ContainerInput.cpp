#include "cli/ContainerInput.h"

#include "cli/CommandLine.h"
#include "cli/ContainerCause.h"
#include "container/MozLz4.h"

namespace nettoyer::cli {

UnpackedInput read_unpacked(const std::string& name) {
    const std::string container =
        read_input(name, {kLargestContainer, "the most a mozLz4 file holds (the largest block of the largest text)"});
    std::vector<ContainerIssue> issues;
    std::string bytes;
    try {
        bytes = unpack_container(container);
        issues = container_oddities(container, bytes.size());
    } catch (const ContainerError& e) {
        issues = container_oddities(container, std::nullopt);
        issues.push_back({e.fault(), e.what()});
        throw CommandFailure(shown_name(name) + ": " + unpack_failure_cause(issues).value_or(e.what()));
    }
    for (const std::string& warning : container_warnings(issues)) print_warning(shown_name(name) + ": " + warning);
    return {container.size(), std::move(bytes)};
}

}  // namespace nettoyer::cli
