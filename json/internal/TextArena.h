// The string values of one pool's nodes, in the UTF-8 form they were read
// in: bytes laid one after another in chunks that go only with the arena,
// so keeping a value costs a copy and no allocation of its own, and the
// values go back to the heap all at once, with their pool.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "json/internal/HeapPieces.h"

namespace nettoyer::json_internal {

class TextArena {
public:
    // A copy of `bytes` that stays where it is as long as the arena lives.
    // Raises std::bad_alloc.
    std::string_view keep(std::string_view bytes);

private:
    // Chunks double from the first size up to the largest; a value too
    // long for one gets a chunk of its own, so a chunk is never more than
    // half wasted.
    static constexpr std::size_t kFirstChunk = 4 * 1024;
    static constexpr std::size_t kLargestChunk = kLargestHeapPiece;

    std::vector<std::unique_ptr<char[]>> chunks_;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    std::size_t next_chunk_ = kFirstChunk;
};

}  // namespace nettoyer::json_internal
