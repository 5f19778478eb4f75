// Reading a mozLz4 file named on the command line into the bytes inside,
// as the commands that look into one share it.
#pragma once

#include <cstddef>
#include <string>

namespace nettoyer::cli {

struct UnpackedInput {
    std::size_t container_size;  // bytes of the file as read
    std::string bytes;           // the bytes inside
};

// Reads the file `name` (standard input for "-"), at most the largest
// container its own size field allows (its header read first; a size of
// 2^31 or more stops the read there), and unpacks it. Like the library it takes a file
// with a whole header whatever its magic, but warns of a wrong magic and of
// a size field that is not the block's on standard error. Unlike the
// library's file routine it fails on a damaged block: raises
// CommandFailure naming the file and the cause (container_cause) for that
// and for a container whose output cannot be had (too short, a size field
// of 2^31 or more), and, before reading past the header, for a size field
// over `max_text` (--max-size); the errors of read_input otherwise.
UnpackedInput read_unpacked(const std::string& name, std::size_t max_text);

}  // namespace nettoyer::cli
