#include "json/internal/TextArena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nettoyer::json_internal {
namespace {

// Values of every size around the chunks' edges stay whole and in place
// while more are kept after them: small ones share chunks, one that fills
// a chunk's rest starts a new one, and one longer than half a chunk gets
// its own.
TEST(TextArenaTest, EveryValueStaysWholeWhereItWasKept) {
    const std::size_t sizes[] = {1, 7, 2000, 2100, 4096, 1, 40000, 3, 100000, 64 * 1024, 65, 1};
    TextArena arena;
    std::vector<std::string> originals;
    std::vector<std::string_view> kept;
    for (int round = 0; round < 20; ++round) {
        for (const std::size_t size : sizes) {
            std::string value(size, '\0');
            for (std::size_t i = 0; i < size; ++i) value[i] = static_cast<char>('a' + (i + originals.size()) % 26);
            kept.push_back(arena.keep(value));
            originals.push_back(std::move(value));
        }
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        ASSERT_EQ(kept[k], originals[k]) << k;
        ASSERT_NE(kept[k].data(), originals[k].data()) << k;
    }
}

}  // namespace
}  // namespace nettoyer::json_internal
