// A sequence of bytes with a size and a current position: the common shape
// of an open file (FileStream) and of a buffer in memory (ByteBuffer).
#pragma once

#include <cstddef>
#include <cstdint>

namespace nettoyer {

class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Number of bytes in the stream.
    virtual std::int64_t Size() const = 0;
    // Current position, 0 to Size().
    virtual std::int64_t Position() const = 0;
    // Moves to `offset` bytes from the start; offsets past the end are
    // allowed (a later write extends the stream).
    virtual void Seek(std::int64_t offset) = 0;
    // Reads up to `count` bytes at the position into `into` and advances.
    // Returns the number delivered (0 at the end). Raises InOutError on a
    // read failure.
    virtual std::size_t Read(void* into, std::size_t count) = 0;
    // Writes `count` bytes at the position and advances. Raises InOutError
    // when fewer bytes than asked could be written (a full disk).
    virtual void Write(const void* from, std::size_t count) = 0;

protected:
    ByteStream() = default;
    ByteStream(const ByteStream&) = default;
    ByteStream& operator=(const ByteStream&) = default;
};

}  // namespace nettoyer
