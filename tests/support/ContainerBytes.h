// Inputs for the container's tests: text that packs well, and a container
// whose size field says what the test wants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nettoyer::test_support {

inline std::string compressible_bytes(std::size_t size) {
    const std::string phrase = R"({"url":"https://example.org/","title":"Example","pinned":false},)";
    std::string bytes;
    while (bytes.size() < size) bytes += phrase;
    bytes.resize(size);
    return bytes;
}

inline std::string with_size_field(std::string container, std::uint32_t size) {
    for (int i = 0; i < 4; ++i) container[8 + i] = static_cast<char>(size >> (8 * i));
    return container;
}

}  // namespace nettoyer::test_support
