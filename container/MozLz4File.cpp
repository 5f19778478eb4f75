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

// A damaged block gives no bytes, and says so before any oddity.
MozFileReport damaged(std::string_view container, const DamagedBlock& e) {
    std::vector<ContainerIssue> issues{e.issue()};
    for (ContainerIssue& oddity : container_oddities(container, std::nullopt)) issues.push_back(std::move(oddity));
    return {Result::TargetWritten, std::move(issues), {}, {}};
}

// The decompressed bytes and what was found on the way.
MozFileReport unpacked_or_empty(std::string_view container) {
    try {
        std::string bytes = unpack_container(container);
        return {Result::TargetWritten, container_oddities(container, bytes.size()), std::move(bytes), {}};
    } catch (const DamagedBlock& e) {
        return damaged(container, e);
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

ReadLimit moz_file_read_limit() {
    return {kLargestContainer, kMozLz4HeaderSize,
            [](std::string_view header) { return largest_container_for(container_size_field(header).value()); }};
}

MozFileReport unpack_overlong_moz_file(std::string_view header) {
    const std::optional<std::uint32_t> size_field = container_size_field(header);
    const std::optional<std::size_t> bound = size_field ? largest_container_for(*size_field) : std::nullopt;
    if (!bound) return damaged(header, DamagedBlock());
    return damaged(header, DamagedBlock(*size_field, *bound));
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
