#include "container/MozLz4File.h"

#include "container/MozLz4.h"
#include "platform/StandardOutput.h"

namespace nettoyer {
namespace {

using Result = MozFileReport::Result;

// The answer the container's rules give to an output that cannot be had:
// the diagnostic line, no output.
MozFileReport diagnostic_for(const ContainerError& e) {
    write_diagnostic_line(std::string(kDiagnosticPrefix) + e.what());
    return {Result::DiagnosticWritten, {{e.fault(), e.what()}}, {}};
}

// The decompressed bytes; a damaged block gives none, and says so.
std::string unpacked_or_empty(std::string_view container, MozFileReport& report) {
    try {
        std::string bytes = unpack_container(container);
        report.issues = container_oddities(container, bytes.size());
        return bytes;
    } catch (const DamagedBlock& e) {
        report.issues = container_oddities(container, std::nullopt);
        report.issues.insert(report.issues.begin(), {e.fault(), e.what()});
        return {};
    }
}

}  // namespace

MozFileReport pack_moz_file(std::string_view source) {
    try {
        return {Result::TargetWritten, {}, pack_container(source)};
    } catch (const OutputBufferUnavailable& e) {
        return diagnostic_for(e);
    }
}

MozFileReport unpack_moz_file(const ByteBuffer& source) {
    MozFileReport report;
    try {
        report.output = unpacked_or_empty(source.bytes(), report);
    } catch (const OutputBufferUnavailable& e) {
        return diagnostic_for(e);
    } catch (const ContainerTooShort& e) {
        return diagnostic_for(e);
    }
    return report;
}

}  // namespace nettoyer
