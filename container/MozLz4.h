// The mozLz4 container as a codec: bytes in, bytes or one error out. The
// container is the bytes "mozLz40" and a zero byte, the decompressed size D
// as an unsigned 32-bit little-endian number, then one LZ4 block in the raw
// block format that runs to the end of the file. Files are the business of
// MozLz4File.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/ContainerError.h"

namespace nettoyer {

inline constexpr std::size_t kMozLz4HeaderSize = 12;
inline constexpr std::string_view kMozLz4Magic{"mozLz40\0", 8};
// The first bytes of a session file the browser encrypted instead.
inline constexpr std::string_view kEncryptedMagic{"mozEnc0"};

// Whether `header`, the first bytes of a file, begins as a session the
// browser encrypted.
inline bool is_encrypted_container(std::string_view header) { return header.starts_with(kEncryptedMagic); }
// The largest input one LZ4 block holds, and so the largest text packed.
inline constexpr std::size_t kLargestPackInput = 0x7E000000;
// The largest container of such a text: the header and LZ4's worst-case
// block for it. Nothing larger unpacks.
inline constexpr std::size_t kLargestContainer = kMozLz4HeaderSize + kLargestPackInput + kLargestPackInput / 255 + 16;

// The largest container whose size field says `text_size`: the header and
// LZ4's worst-case block for that many bytes, and kLargestContainer for a
// text larger than one block packs (the codec gives no bound for it).
// Nothing for a size of 2^31 or more, which no container unpacks to.
std::optional<std::size_t> largest_container_for(std::uint32_t text_size);

// Packs `bytes` into a whole container. Raises OutputBufferUnavailable
// when the output buffer cannot be had, InputTooLarge when the codec
// refuses the input (more than 0x7E000000 bytes).
std::string pack_container(std::string_view bytes);

// The decompressed size field of a container, or nothing when `container`
// is shorter than the header.
std::optional<std::uint32_t> container_size_field(std::string_view container);

// Unpacks a whole container. The magic is not examined. The block must
// fill the rest of the input exactly. Raises ContainerTooShort for a
// container shorter than the header, OutputBufferUnavailable for a size
// field of 2^31 or more or when memory runs out, DamagedBlock when the
// block does not decode.
std::string unpack_container(std::string_view container);

// What is odd about a container yet no error: a wrong magic, and for one
// whose block gave `unpacked_size` bytes, a size field that says another
// number.
std::vector<ContainerIssue> container_oddities(std::string_view container,
                                               std::optional<std::size_t> unpacked_size);

}  // namespace nettoyer
