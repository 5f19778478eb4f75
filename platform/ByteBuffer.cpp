/*
 * Copies bytes between callers and one string at a position that Read and Write share and advance.
 */
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cstring>

namespace nettoyer {

void ByteBuffer::Seek(std::int64_t offset) { position_ = std::max<std::int64_t>(offset, 0); }

std::size_t ByteBuffer::Read(void* into, std::size_t count) {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // Seek can leave the position past the end, where the subtraction below would go negative.
    if (position_ >= size) return 0;
    const auto n = std::min<std::size_t>(count, static_cast<std::size_t>(size - position_));
    std::memcpy(into, bytes_.data() + position_, n);
    position_ += static_cast<std::int64_t>(n);
    return n;
}

void ByteBuffer::Write(const void* from, std::size_t count) {
    const auto end = static_cast<std::size_t>(position_) + count;
    // With size 4, position 10 and count 2, this grows to 12 and zeroes bytes 4 to 9.
    if (end > bytes_.size()) bytes_.resize(end);
    std::memcpy(bytes_.data() + position_, from, count);
    position_ = static_cast<std::int64_t>(end);
}

}  // namespace nettoyer
