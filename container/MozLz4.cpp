#include "container/MozLz4.h"

#include <lz4.h>

#include <climits>
#include <memory>
#include <new>

namespace nettoyer {
namespace {

constexpr std::size_t kSizeFieldOffset = kMozLz4Magic.size();
static_assert(kLargestPackInput == LZ4_MAX_INPUT_SIZE);
static_assert(kLargestContainer == kMozLz4HeaderSize + LZ4_COMPRESSBOUND(LZ4_MAX_INPUT_SIZE));

// Sizes of 2^31 and more are refused before any memory is asked for: the
// codec counts in int, so no block can produce them.
constexpr std::uint32_t kLargestOutput = 0x7FFFFFFF;

[[noreturn]] void refuse_output(std::size_t size) {
    throw OutputBufferUnavailable(
        {ContainerFault::NoMemory, "out of memory for an output of " + std::to_string(size) + " bytes", std::nullopt, size});
}

// A zero-filled buffer of `size` bytes. A failed allocation becomes
// OutputBufferUnavailable saying so with the size.
std::string obtain_output(std::size_t size) {
    try {
        return std::string(size, '\0');
    } catch (const std::bad_alloc&) {
        refuse_output(size);
    }
}

// Room for `size` bytes, left as the heap gives it: the codec writes only
// the start of a packing's worst case, and the rest is never touched.
std::unique_ptr<char[]> obtain_scratch(std::size_t size) {
    try {
        return std::make_unique_for_overwrite<char[]>(size);
    } catch (const std::bad_alloc&) {
        refuse_output(size);
    }
}

[[noreturn]] void refuse_input(std::size_t size) {
    throw InputTooLarge({ContainerFault::InputTooLarge,
                         "Cannot pack " + std::to_string(size) + " bytes: LZ4 takes at most " +
                             std::to_string(LZ4_MAX_INPUT_SIZE) + " bytes in one block",
                         std::nullopt, size});
}

void put_header(std::string& container, std::uint32_t decompressed_size) {
    container.replace(0, kMozLz4Magic.size(), kMozLz4Magic);
    for (std::size_t i = 0; i < 4; ++i) {
        container[kSizeFieldOffset + i] = static_cast<char>((decompressed_size >> (8 * i)) & 0xFF);
    }
}

}  // namespace

std::optional<std::size_t> largest_container_for(std::uint32_t text_size) {
    if (text_size > kLargestOutput) return std::nullopt;
    if (text_size > kLargestPackInput) return kLargestContainer;
    return kMozLz4HeaderSize + static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(text_size)));
}

// An input over LZ4's maximum is refused with an error: the codec's answer
// of 0 would otherwise leave a bare header that claims the input's size and
// looks like a finished container.
std::string pack_container(std::string_view bytes) {
    if (bytes.size() > LZ4_MAX_INPUT_SIZE) refuse_input(bytes.size());
    const int input_size = static_cast<int>(bytes.size());
    const int bound = LZ4_compressBound(input_size);
    const std::unique_ptr<char[]> block = obtain_scratch(static_cast<std::size_t>(bound));
    const int block_size = LZ4_compress_default(bytes.data(), block.get(), input_size, bound);
    if (block_size <= 0) refuse_input(bytes.size());
    // The container is made at its size, rather than the worst case cut
    // down, which would keep the worst case's memory as long as it lives.
    std::string container = obtain_output(kMozLz4HeaderSize + static_cast<std::size_t>(block_size));
    put_header(container, static_cast<std::uint32_t>(input_size));
    container.replace(kMozLz4HeaderSize, static_cast<std::size_t>(block_size), block.get(),
                      static_cast<std::size_t>(block_size));
    return container;
}

std::optional<std::uint32_t> container_size_field(std::string_view container) {
    if (container.size() < kMozLz4HeaderSize) return std::nullopt;
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        size |= static_cast<std::uint32_t>(static_cast<unsigned char>(container[kSizeFieldOffset + i])) << (8 * i);
    }
    return size;
}

std::string unpack_container(std::string_view container) {
    const std::optional<std::uint32_t> size = container_size_field(container);
    if (!size) {
        throw ContainerTooShort({ContainerFault::TooShort,
                                 "the container of " + std::to_string(container.size()) +
                                     " bytes is shorter than its " + std::to_string(kMozLz4HeaderSize) +
                                     "-byte header",
                                 std::nullopt, container.size()});
    }
    if (*size > kLargestOutput) {
        throw OutputBufferUnavailable({ContainerFault::SizeTooLarge,
                                       "the decompressed size of " + std::to_string(*size) + " bytes is 2^31 or more",
                                       *size});
    }
    std::string output = obtain_output(*size);
    const std::string_view block = container.substr(kMozLz4HeaderSize);
    const int produced = block.size() > INT_MAX ? -1
                                                : LZ4_decompress_safe(block.data(), output.data(),
                                                                      static_cast<int>(block.size()),
                                                                      static_cast<int>(*size));
    if (produced < 0) throw DamagedBlock();
    output.resize(static_cast<std::size_t>(produced));
    return output;
}

std::vector<ContainerIssue> container_oddities(std::string_view container,
                                               std::optional<std::size_t> unpacked_size) {
    std::vector<ContainerIssue> issues;
    if (container.substr(0, kMozLz4Magic.size()) != kMozLz4Magic) {
        issues.push_back({ContainerFault::WrongMagic, "not a mozLz4 file: wrong magic"});
    }
    const std::optional<std::uint32_t> size = container_size_field(container);
    if (size && unpacked_size && *size != *unpacked_size) {
        issues.push_back({ContainerFault::SizeMismatch,
                          "the size field says " + std::to_string(*size) + " bytes, the block holds " +
                              std::to_string(*unpacked_size),
                          *size, *unpacked_size});
    }
    return issues;
}

}  // namespace nettoyer
