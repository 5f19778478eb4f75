// The container's file routines: a buffer packed into a mozLz4 file, a
// mozLz4 file held in a buffer unpacked into a file. Both write their
// target through the platform's safe replace, so the target holds either
// what it held before or the whole output, never a part of it, and nothing
// planted at its name is opened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "container/ContainerError.h"
#include "platform/ByteBuffer.h"

namespace nettoyer {

// The text that begins the diagnostic line; the reason follows it.
inline constexpr std::string_view kDiagnosticPrefix{"Could not create destination memory: "};

// What a file routine did, and what it found on the way.
struct MozFileReport {
    enum class Result {
        TargetWritten,      // the target was replaced
        DiagnosticWritten,  // the output could not be had: the diagnostic
                            // line went out and the target is untouched
    };
    Result result = Result::TargetWritten;
    // The findings about the input in the order they were made: the cause
    // of a diagnostic or of an empty target, and oddities that were no
    // error (a wrong magic, a size field that is not the block's size).
    std::vector<ContainerIssue> issues;
};

// Packs the whole of `source` (its position plays no part) and puts the
// container in place of `target_path`. When the output buffer cannot be
// had it writes "Could not create destination memory: " and the reason as
// one line on standard output and returns without touching the target.
// Raises FileCreateError or InOutError when the target cannot be written
// (the old target then stays as it was), InOutError when the diagnostic
// cannot be written, InputTooLarge for an input over the codec's maximum
// (the target is then untouched).
MozFileReport pack_moz_file(const ByteBuffer& source, const std::u16string& target_path);

// Unpacks the container held whole in `source` and puts the decompressed
// bytes in place of `target_path`. The diagnostic and the errors are those
// of pack_moz_file; a source shorter than the header gets the diagnostic
// too. A damaged block leaves an empty target.
MozFileReport unpack_moz_file(const ByteBuffer& source, const std::u16string& target_path);

}  // namespace nettoyer
