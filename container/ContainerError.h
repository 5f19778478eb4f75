// What can be wrong with a container or with packing one. The codec raises
// the errors below; the file routines answer two of them as the container's
// rules say (a diagnostic line, an empty target) and name every finding in
// their report, so that callers can tell the causes apart by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/Error.h"

namespace nettoyer {

enum class ContainerFault {
    WrongMagic,         // the first 8 bytes are not "mozLz40\0" (never an error:
                        // the magic is not examined)
    TooShort,           // shorter than the 12-byte header
    SizeTooLarge,       // the size field asks for 2^31 bytes or more
    NoMemory,           // the output buffer could not be had
    DamagedBlock,       // the LZ4 block does not decode, or does not end
                        // exactly at the end of the input
    SizeMismatch,       // the block holds another number of bytes than the
                        // size field says (never an error: the bytes it
                        // holds are taken)
    InputTooLarge,      // more than one LZ4 block can hold (0x7E000000 bytes)
    Encrypted,          // the magic is the browser's encrypted form, "mozEnc0":
                        // no size field follows, only what its key opens
};

// A finding about one container: its kind, the numbers it is about, and
// the library's message that says it with them, e.g. "the size field says
// 10 bytes, the block holds 8". Callers that word it themselves take the
// numbers, never the message apart.
struct ContainerIssue {
    ContainerFault fault;
    std::string message;
    // What the size field says: for SizeTooLarge and SizeMismatch, and for
    // DamagedBlock where the file was longer than that field allows.
    std::optional<std::uint32_t> size_field = std::nullopt;
    // How many bytes there are: the container's for TooShort, the block's
    // for SizeMismatch, the input's for InputTooLarge, the output's that
    // could not be had for NoMemory; for DamagedBlock with a size field,
    // the most a file with that field holds.
    std::optional<std::size_t> bytes = std::nullopt;
};

class ContainerError : public Error {
public:
    explicit ContainerError(ContainerIssue issue) : Error(issue.message), issue_(std::move(issue)) {}
    ContainerFault fault() const { return issue_.fault; }
    const ContainerIssue& issue() const { return issue_; }

private:
    ContainerIssue issue_;
};

// The output buffer of a pack or unpack could not be obtained: memory ran
// out (NoMemory), or the size field asks for 2^31 bytes or more
// (SizeTooLarge). The file routines answer it with the diagnostic line.
class OutputBufferUnavailable : public ContainerError {
public:
    using ContainerError::ContainerError;
};

// The container is shorter than its header (TooShort). The file routines
// answer it with the diagnostic line, as they would a buffer they cannot
// size; it is not one.
class ContainerTooShort : public ContainerError {
public:
    using ContainerError::ContainerError;
};

// The LZ4 block does not decode (DamagedBlock). The file routine writes an
// empty target for it.
class DamagedBlock : public ContainerError {
public:
    DamagedBlock() : ContainerError({ContainerFault::DamagedBlock, "the LZ4 block is damaged"}) {}
    // The block of a file longer than the `bound` its `size_field` allows.
    DamagedBlock(std::uint32_t size_field, std::size_t bound)
        : ContainerError({ContainerFault::DamagedBlock, "the LZ4 block is damaged", size_field, bound}) {}
};

// The file is a session the browser encrypted (Encrypted). Only a reader
// that refuses such a file before it reads a size raises it; the
// library's routines, which do not examine the magic, never do.
class EncryptedContainer : public ContainerError {
public:
    EncryptedContainer()
        : ContainerError({ContainerFault::Encrypted, "encrypted by the browser: nettoyer cannot read it"}) {}
};

// The input is larger than one LZ4 block can hold (InputTooLarge).
class InputTooLarge : public ContainerError {
public:
    using ContainerError::ContainerError;
};

}  // namespace nettoyer
