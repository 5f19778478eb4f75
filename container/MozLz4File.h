// The container's routines as the cleaning run uses them: a buffer packed
// into a mozLz4 container, a mozLz4 container held in a buffer unpacked,
// each answered the way the container's rules say (the diagnostic line for
// an output that cannot be had, an empty output for a damaged block). They
// give the output in hand; putting it at a file is the caller's, so that
// what was written is never read back to learn what it holds. They print
// nothing: the diagnostic line is in their report, for the caller to write
// where the container's rules put it (the export) or to word its cause
// itself (the tool).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "container/ContainerError.h"
#include "platform/BoundedRead.h"
#include "platform/ByteBuffer.h"

namespace nettoyer {

// The text that begins the diagnostic line; the reason follows it.
inline constexpr std::string_view kDiagnosticPrefix{"Could not create destination memory: "};

// What a routine made, and what it found on the way.
struct MozFileReport {
    enum class Result {
        TargetWritten,  // `output` holds what goes at the target
        DiagnosticDue,  // the output could not be had: the target stays
                        // untouched, and `diagnostic` is the line due
    };
    Result result = Result::TargetWritten;
    // The findings about the input in the order they were made: the cause
    // of a diagnostic or of an empty output, and oddities that were no
    // error (a wrong magic, a size field that is not the block's size).
    std::vector<ContainerIssue> issues;
    // The bytes for the target; empty with the diagnostic.
    std::string output;
    // For DiagnosticDue, "Could not create destination memory: " and the
    // reason, without a line end; empty otherwise.
    std::string diagnostic;
};

// Packs the whole of `source` into a container. When the output buffer
// cannot be had it answers DiagnosticDue. Raises InputTooLarge for an
// input over the codec's maximum.
MozFileReport pack_moz_file(std::string_view source);

// How far a mozLz4 file is read: its 12-byte header first, then at most
// the largest container its size field allows (LZ4's worst-case block for
// that many bytes after the header); a size field of 2^31 or more, which
// no container unpacks to, stops the read at the header.
ReadLimit moz_file_read_limit();

// What unpack_moz_file answers for a file that held more than
// moz_file_read_limit allows, of which only `header` is kept: its block
// cannot end where the file does, so it is damaged, and the output is
// empty. The finding holds the size field and the most a file with that
// field holds.
MozFileReport unpack_overlong_moz_file(std::string_view header);

// Unpacks the container held whole in `source` (its position plays no
// part). The diagnostic and the error are those of pack_moz_file; a
// source shorter than the header gets the diagnostic too. A damaged block
// gives an empty output.
MozFileReport unpack_moz_file(const ByteBuffer& source);

}  // namespace nettoyer
