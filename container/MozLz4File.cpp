#include "container/MozLz4File.h"

#include "container/MozLz4.h"
#include "platform/FileSystem.h"
#include "platform/StandardOutput.h"

namespace nettoyer {
namespace {

using Result = MozFileReport::Result;

// The answer the container's rules give to an output that cannot be had:
// the diagnostic line, the target untouched.
MozFileReport diagnostic_for(const ContainerError& e) {
    write_diagnostic_line(std::string(kDiagnosticPrefix) + e.what());
    return {Result::DiagnosticWritten, {{e.fault(), e.what()}}};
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

MozFileReport pack_moz_file(const ByteBuffer& source, const std::u16string& target_path) {
    std::string container;
    try {
        container = pack_container(source.bytes());
    } catch (const OutputBufferUnavailable& e) {
        return diagnostic_for(e);
    }
    replace_file(target_path, container);
    return {};
}

MozFileReport unpack_moz_file(const ByteBuffer& source, const std::u16string& target_path) {
    MozFileReport report;
    std::string bytes;
    try {
        bytes = unpacked_or_empty(source.bytes(), report);
    } catch (const OutputBufferUnavailable& e) {
        return diagnostic_for(e);
    } catch (const ContainerTooShort& e) {
        return diagnostic_for(e);
    }
    replace_file(target_path, bytes);
    return report;
}

}  // namespace nettoyer
