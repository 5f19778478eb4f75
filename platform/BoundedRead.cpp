#include "platform/BoundedRead.h"

#include <algorithm>
#include <new>

#include "platform/Error.h"

namespace nettoyer {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The buffer's next size once `filled` bytes filled it: the expected size
// and one byte more first, so that a source of that size ends with a short
// read and no second allocation, then doubling; never past one byte over
// `most`, which is all it takes to tell that a source holds too much.
std::size_t next_size(std::size_t filled, std::size_t expected_size, std::size_t most) {
    const std::size_t wanted = filled < expected_size ? expected_size : std::max(filled * 2, filled + kChunk);
    return std::min(wanted, most) + 1;
}

// The buffer grown to `size`, or OutOfMemory saying how much had come.
void grow(std::string& bytes, std::size_t size, std::size_t filled, std::string_view shown_source) {
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(std::string(shown_source), filled);
    }
}

}  // namespace

std::optional<std::string> read_bounded(const ReadSome& read_some, std::size_t expected_size,
                                        const ReadLimit& limit, std::string_view shown_source) {
    std::size_t most = limit.bytes;
    // Until the limit is narrowed, the buffer holds just the first bytes:
    // nothing larger is asked for before they have had their say.
    bool narrowing = static_cast<bool>(limit.narrow);
    std::string bytes;
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > most) return std::nullopt;
            grow(bytes, narrowing ? std::min(limit.first_bytes, most + 1) : next_size(filled, expected_size, most),
                 filled, shown_source);
        }
        const std::size_t got = read_some(bytes.data() + filled, bytes.size() - filled);
        if (got == 0) break;
        filled += got;
        if (narrowing && filled == limit.first_bytes) {
            narrowing = false;
            const std::optional<std::size_t> narrowed = limit.narrow(std::string_view(bytes.data(), filled));
            if (!narrowed) break;
            most = std::min(most, *narrowed);
        }
    }
    if (filled > most) return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

}  // namespace nettoyer
