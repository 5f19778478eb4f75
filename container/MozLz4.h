// The mozLz4 container: the bytes "mozLz40" and a zero byte, the
// decompressed size D as an unsigned 32-bit little-endian number, then one
// LZ4 block in the raw block format that runs to the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ByteBuffer.h"
#include "platform/Error.h"

namespace nettoyer {

inline constexpr std::size_t kMozLz4HeaderSize = 12;
inline constexpr std::string_view kMozLz4Magic{"mozLz40\0", 8};

// The output buffer of a pack or unpack could not be obtained: memory ran
// out, or the size field of a container asks for 2^31 bytes or more. The
// file routines answer it with the diagnostic line instead of an error.
class OutputBufferUnavailable : public Error {
public:
    using Error::Error;
};

// The input is larger than one LZ4 block can hold (0x7E000000 bytes).
class InputTooLarge : public Error {
public:
    using Error::Error;
};

// Packs `bytes` into a whole container. Raises OutputBufferUnavailable
// when the output buffer cannot be had, InputTooLarge when the codec
// refuses the input (more than 0x7E000000 bytes).
std::string pack_container(std::string_view bytes);

// The decompressed size field of a container, or nothing when `container`
// is shorter than the header.
std::optional<std::uint32_t> container_size_field(std::string_view container);

// Unpacks a whole container. The magic is not examined. The block must
// fill the rest of the input exactly; a damaged block yields empty bytes
// (`*damaged` is set when given). A container shorter than the header, or
// whose size field is 2^31 or more, raises OutputBufferUnavailable, as
// does running out of memory.
std::string unpack_container(std::string_view container, bool* damaged = nullptr);

// What a file routine did; callers that only need the file may ignore it.
enum class MozFileResult {
    TargetWritten,      // the target was replaced
    DiagnosticWritten,  // the output buffer could not be had: the diagnostic
                        // line went out and the target is untouched
};

// The text that begins the diagnostic line; the reason follows it.
inline constexpr std::string_view kDiagnosticPrefix{"Could not create destination memory: "};

// Packs the whole of `source` (its position plays no part) and writes the
// container to `target_path` in place of any file there, through
// replace_file: the target holds either what it held before or the whole
// container, never a part of it. When the output
// buffer cannot be had it writes "Could not create destination memory: "
// and the reason as one line on standard output and returns without
// touching the target. Raises FileCreateError or InOutError when the target
// cannot be written (the old target then stays as it was), InOutError
// when the diagnostic cannot be written, InputTooLarge for an input over
// the codec's maximum (the target is then untouched).
MozFileResult pack_moz_file(const ByteBuffer& source, const std::u16string& target_path);

// Unpacks the container held whole in `source` and writes the decompressed
// bytes to `target_path`, replacing any file there. The diagnostic and the
// errors are those of pack_moz_file; a source shorter than the header gets
// the diagnostic. A damaged block leaves an empty target.
MozFileResult unpack_moz_file(const ByteBuffer& source, const std::u16string& target_path);

}  // namespace nettoyer
