// Unpacking any bytes must not crash or read out of bounds, and packing any
// bytes must unpack to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "container/MozLz4.h"

using namespace nettoyer;

namespace {
// A size field asks for an output buffer of that size before the block is
// looked at; beyond this the fuzzer would only measure the allocator.
constexpr std::uint32_t kLargestOutput = 1u << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto field = container_size_field(bytes);
    if (field && *field <= kLargestOutput) {
        try {
            if (unpack_container(bytes).size() > *field) std::abort();
        } catch (const ContainerError&) {
        }
    }

    const std::string packed = pack_container(bytes);
    if (unpack_container(packed) != bytes) std::abort();
    return 0;
}
