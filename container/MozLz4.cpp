#include "container/MozLz4.h"

#include <lz4.h>

#include <climits>
#include <new>

#include "platform/FileSystem.h"
#include "platform/StandardOutput.h"

namespace nettoyer {
namespace {

constexpr std::size_t kSizeFieldOffset = kMozLz4Magic.size();

// Sizes of 2^31 and more are refused before any memory is asked for: the
// codec counts in int, so no block can produce them.
constexpr std::uint32_t kLargestOutput = 0x7FFFFFFF;

// A zero-filled buffer of `size` bytes. A failed allocation becomes
// OutputBufferUnavailable carrying the allocator's message.
std::string obtain_output(std::size_t size) {
    try {
        return std::string(size, '\0');
    } catch (const std::bad_alloc& e) {
        throw OutputBufferUnavailable(e.what());
    }
}

[[noreturn]] void refuse_input(std::size_t size) {
    throw InputTooLarge("Cannot pack " + std::to_string(size) + " bytes: LZ4 takes at most " +
                        std::to_string(LZ4_MAX_INPUT_SIZE) + " bytes in one block");
}

void put_header(std::string& container, std::uint32_t decompressed_size) {
    container.replace(0, kMozLz4Magic.size(), kMozLz4Magic);
    for (std::size_t i = 0; i < 4; ++i) {
        container[kSizeFieldOffset + i] = static_cast<char>((decompressed_size >> (8 * i)) & 0xFF);
    }
}

// Runs `make_output` and puts what it gives in place of any file at
// `target_path`. When the output cannot be had, only the diagnostic line
// goes out and the target stays as it was. The new contents replace the
// old in one rename, so a failure while writing them (a full disk) leaves
// the old target rather than a truncated one that a reader would take for
// the result.
template <typename MakeOutput>
MozFileResult replace_target(const std::u16string& target_path, MakeOutput make_output) {
    std::string output;
    try {
        output = make_output();
    } catch (const OutputBufferUnavailable& e) {
        write_diagnostic_line(std::string(kDiagnosticPrefix) + e.what());
        return MozFileResult::DiagnosticWritten;
    }
    replace_file(target_path, output);
    return MozFileResult::TargetWritten;
}

}  // namespace

// An input over LZ4's maximum is refused with an error: the codec's answer
// of 0 would otherwise leave a bare header that claims the input's size and
// looks like a finished container.
std::string pack_container(std::string_view bytes) {
    if (bytes.size() > LZ4_MAX_INPUT_SIZE) refuse_input(bytes.size());
    const int input_size = static_cast<int>(bytes.size());
    const int bound = LZ4_compressBound(input_size);
    std::string container = obtain_output(kMozLz4HeaderSize + static_cast<std::size_t>(bound));
    const int block_size = LZ4_compress_default(bytes.data(), container.data() + kMozLz4HeaderSize, input_size, bound);
    if (block_size <= 0) refuse_input(bytes.size());
    put_header(container, static_cast<std::uint32_t>(input_size));
    container.resize(kMozLz4HeaderSize + static_cast<std::size_t>(block_size));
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

// A container shorter than its header lacks the size field that sizes the
// output buffer, so it is answered like a buffer that cannot be had: the
// file routine writes the diagnostic and the run goes on. A damaged block,
// or one that does not end exactly at the end of the input, gives empty
// bytes rather than a negative length.
std::string unpack_container(std::string_view container, bool* damaged) {
    const std::optional<std::uint32_t> size = container_size_field(container);
    if (!size) {
        throw OutputBufferUnavailable("the container of " + std::to_string(container.size()) +
                                      " bytes is shorter than its 12-byte header");
    }
    if (*size > kLargestOutput) {
        throw OutputBufferUnavailable("the decompressed size of " + std::to_string(*size) +
                                      " bytes is 2^31 or more");
    }
    std::string output = obtain_output(*size);
    const std::string_view block = container.substr(kMozLz4HeaderSize);
    const int produced = block.size() > INT_MAX ? -1
                                                : LZ4_decompress_safe(block.data(), output.data(),
                                                                      static_cast<int>(block.size()),
                                                                      static_cast<int>(*size));
    if (damaged != nullptr) *damaged = produced < 0;
    output.resize(produced < 0 ? 0 : static_cast<std::size_t>(produced));
    return output;
}

MozFileResult pack_moz_file(const ByteBuffer& source, const std::u16string& target_path) {
    return replace_target(target_path, [&] { return pack_container(source.Bytes()); });
}

MozFileResult unpack_moz_file(const ByteBuffer& source, const std::u16string& target_path) {
    return replace_target(target_path, [&] { return unpack_container(source.Bytes()); });
}

}  // namespace nettoyer
