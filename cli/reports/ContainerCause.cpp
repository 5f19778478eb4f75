/*
 * Words the container's findings and splits them into those that stopped the unpacking and those
 * that did not. The one predicate stops_unpacking draws that line for both unpack_failure_cause
 * and container_warnings, and both take their text from container_cause. A wrong magic alone is
 * just a warning, but beside a stopping fault it becomes the reported cause.
 */
#include "cli/reports/ContainerCause.h"

#include <algorithm>

#include "cli/reports/TextLayout.h"
#include "container/MozLz4.h"

namespace nettoyer::cli {
namespace {

// Names the two kinds that let unpacking go on, so a fault newly added to the enum counts as
// stopping until it is listed here.
bool stops_unpacking(ContainerFault fault) {
    return fault != ContainerFault::WrongMagic && fault != ContainerFault::SizeMismatch;
}

}  // namespace

std::string size_bound(std::uint32_t size_field) {
    return "the most a mozLz4 file whose size field says " + shown_number(size_field) + " bytes can hold";
}

// The pointer leads into `issues`, so it holds only while that vector lives and is not changed.
const ContainerIssue* find_fault(const std::vector<ContainerIssue>& issues, ContainerFault fault) {
    const auto found = std::find_if(issues.begin(), issues.end(),
                                    [fault](const ContainerIssue& issue) { return issue.fault == fault; });
    return found == issues.end() ? nullptr : &*found;
}

std::string container_cause(const ContainerIssue& issue) {
    switch (issue.fault) {
        case ContainerFault::WrongMagic: return "not a mozLz4 file: wrong magic";
        case ContainerFault::TooShort: return "shorter than its " + std::to_string(kMozLz4HeaderSize) + "-byte header";
        case ContainerFault::DamagedBlock:
            // The longer wording needs both figures; when either is absent the plain text is used.
            if (!issue.size_field || !issue.bytes) return "damaged LZ4 block";
            return "more than " + shown_number(static_cast<std::int64_t>(*issue.bytes)) + " bytes, " +
                   size_bound(*issue.size_field);
        case ContainerFault::SizeMismatch:
            // Without both figures this leaves the switch for the finding's own message.
            if (!issue.size_field || !issue.bytes) break;
            return "size field says " + std::to_string(*issue.size_field) + " bytes, the block holds " +
                   std::to_string(*issue.bytes);
        case ContainerFault::SizeTooLarge:
        case ContainerFault::NoMemory:
        case ContainerFault::InputTooLarge:
        case ContainerFault::Encrypted: break;
    }
    return issue.message;
}

std::optional<std::string> unpack_failure_cause(const std::vector<ContainerIssue>& issues) {
    // Looks for a stopping fault first, so a lone wrong magic or size mismatch gives no cause at
    // all.
    const auto stop = std::find_if(issues.begin(), issues.end(),
                                   [](const ContainerIssue& issue) { return stops_unpacking(issue.fault); });
    if (stop == issues.end()) return std::nullopt;
    // With a wrong magic and a damaged block, `stop` is the damaged block, yet the answer is the
    // wrong magic. With only SizeTooLarge neither kind is found, and the first stopping fault is
    // worded below.
    for (const ContainerFault first : {ContainerFault::TooShort, ContainerFault::WrongMagic}) {
        if (const ContainerIssue* issue = find_fault(issues, first)) return container_cause(*issue);
    }
    return container_cause(*stop);
}

std::vector<std::string> container_warnings(const std::vector<ContainerIssue>& issues) {
    std::vector<std::string> warnings;
    for (const ContainerIssue& issue : issues) {
        if (!stops_unpacking(issue.fault)) warnings.push_back(container_cause(issue));
    }
    return warnings;
}

}  // namespace nettoyer::cli
