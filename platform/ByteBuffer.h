// A byte stream held in memory. Files are read into one whole, and the
// container routines take one as their input.
#pragma once

#include <string>

#include "platform/ByteStream.h"

namespace nettoyer {

class ByteBuffer final : public ByteStream {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::string bytes) : bytes_(std::move(bytes)) {}

    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t Position() const override { return position_; }
    void Seek(std::int64_t offset) override;
    std::size_t Read(void* into, std::size_t count) override;
    void Write(const void* from, std::size_t count) override;

    // The whole contents, from the first byte to Size(), whatever the position.
    const std::string& bytes() const { return bytes_; }
    std::string take_bytes() { position_ = 0; return std::move(bytes_); }

private:
    std::string bytes_;
    std::int64_t position_ = 0;
};

}  // namespace nettoyer
