#include "container/MozLz4File.h"

#include <utility>

#include "container/MozLz4.h"

namespace nettoyer {
namespace {

using Result = MozFileReport::Result;

// The answer the container's rules give to an output that cannot be had:
// the diagnostic line, no output.
MozFileReport diagnostic_for(const ContainerError& e) {
    return {Result::DiagnosticDue, {e.issue()}, {}, std::string(kDiagnosticPrefix) + e.what()};
}

// The decompressed bytes and what was found on the way; a damaged block
// gives no bytes, and says so before any oddity.
MozFileReport unpacked_or_empty(std::string_view container) {
    try {
        std::string bytes = unpack_container(container);
        return {Result::TargetWritten, container_oddities(container, bytes.size()), std::move(bytes), {}};
    } catch (const DamagedBlock& e) {
        std::vector<ContainerIssue> issues{e.issue()};
        for (ContainerIssue& oddity : container_oddities(container, std::nullopt)) issues.push_back(std::move(oddity));
        return {Result::TargetWritten, std::move(issues), {}, {}};
    }
}

}  // namespace

MozFileReport pack_moz_file(std::string_view source) {
    try {
        return {Result::TargetWritten, {}, pack_container(source), {}};
    } catch (const OutputBufferUnavailable& e) {
        return diagnostic_for(e);
    }
}

MozFileReport unpack_moz_file(const ByteBuffer& source) {
    try {
        return unpacked_or_empty(source.bytes());
    } catch (const OutputBufferUnavailable& e) {
        return diagnostic_for(e);
    } catch (const ContainerTooShort& e) {
        return diagnostic_for(e);
    }
}

}  // namespace nettoyer
