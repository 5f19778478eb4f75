/*
 * Serves each value from the current chunk by advancing a cursor, and adds a chunk when the value
 * does not fit.
 */
#include "json/internal/TextArena.h"

#include <algorithm>
#include <cstring>

namespace nettoyer::json_internal {

std::string_view TextArena::keep(std::string_view bytes) {
    if (bytes.empty()) return {};
    if (static_cast<std::size_t>(limit_ - cursor_) < bytes.size()) {
        // Leaves cursor_ and limit_ alone, so later short values still fill the current chunk.
        if (bytes.size() > next_chunk_ / 2) {
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(bytes.size()));
            std::memcpy(chunks_.back().get(), bytes.data(), bytes.size());
            return {chunks_.back().get(), bytes.size()};
        }
        // The old chunk's remainder is given up; the value fits, being at most half the new size.
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(next_chunk_));
        cursor_ = chunks_.back().get();
        limit_ = cursor_ + next_chunk_;
        next_chunk_ = std::min(2 * next_chunk_, kLargestChunk);
    }
    char* const at = cursor_;
    std::memcpy(at, bytes.data(), bytes.size());
    cursor_ += bytes.size();
    return {at, bytes.size()};
}

}  // namespace nettoyer::json_internal
