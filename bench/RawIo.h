// The least that any cleaning of a session file must do with its bytes:
// whole-file reads and writes through the plain system calls, and the
// mozLz4 container through the raw LZ4 block API. The floor of the run
// benchmarks is made of these, with no JSON work between them.
#pragma once

#include <string>
#include <string_view>

namespace nettoyer::bench {

// The whole file. Raises std::system_error when it cannot be opened or
// read.
std::string raw_read_file(const std::string& path);

// Whether a write waits for the disk: the run's writes do; the naive
// floor's do not, to show what the flushes cost.
enum class Durability { Flushed, Unflushed };

// Replaces the file with `bytes` as the run does: written whole to a new
// temporary beside it (created exclusively, never through a link), flushed
// to the disk unless told not to, then renamed over it. Raises
// std::system_error when it cannot.
void raw_write_file(const std::string& path, std::string_view bytes, Durability durability = Durability::Flushed);

// `text` as a whole container: the magic, the size field and one block
// made by LZ4_compress_default. Raises std::runtime_error when the codec
// refuses the text.
std::string raw_pack(std::string_view text);

// The text of a whole container, decoded by LZ4_decompress_safe into a
// buffer of the size its header states. Raises std::runtime_error for a
// container shorter than its header or a block that does not decode to
// exactly that size.
std::string raw_unpack(std::string_view container);

}  // namespace nettoyer::bench
