/*
 * Feeds read_bounded from an in-memory source that delivers bytes in pieces and counts what was
 * taken, so the tests check both the result and how much was consumed. A table runs through fixed
 * limits, wrong size guesses and limits that a callback narrows after seeing the first bytes. The
 * remaining tests pin when that callback is asked, that its exception reaches the caller, and the
 * message raised when memory cannot be had.
 */
#include "platform/BoundedRead.h"

#include <gtest/gtest.h>

#include "platform/Error.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace nettoyer {
namespace {

// A source of `bytes` that delivers at most `piece` of them a call, and
// counts what was taken from it.
struct PieceSource {
    std::string bytes;
    std::size_t piece;
    std::size_t taken = 0;

    std::size_t read(char* into, std::size_t count) {
        // The smallest of the room offered, the piece size and what is left; once all is taken
        // this is 0, which tells the reader that the source has ended.
        const std::size_t got = std::min({count, piece, bytes.size() - taken});
        std::memcpy(into, bytes.data() + taken, got);
        taken += got;
        return got;
    }
};

// Narrows to the number the first byte's digit says; '-' stops the read.
std::optional<std::size_t> digit_limit(std::string_view first) {
    // Needs at least one byte, since indexing an empty view is undefined.
    if (first[0] == '-') return std::nullopt;
    return static_cast<std::size_t>(first[0] - '0');
}

TEST(BoundedRead, CountsWhileReadingAndLetsTheFirstBytesNarrow) {
    const std::string ten = "0123456789";
    const struct {
        const char* what;
        std::string bytes;
        std::size_t piece;
        std::size_t expected_size;
        // Holds the limit, then how many first bytes the callback is to see, then the callback.
        ReadLimit limit;
        std::optional<std::string> result;
        // Going over the limit costs one byte more than it allows, as that byte tells "exactly
        // full" from "too long": limit 10 gives 11, and "5bcdef..." narrowed to 5 gives 6. A digit
        // of 9 over a limit of 4 still gives 5, because narrowing cannot raise the limit.
        std::size_t taken;  // from the source, at most
    } cases[] = {
        {"exactly the limit", ten, 3, 0, {10}, ten, 10},
        {"one byte over the limit", ten + "x", 3, 0, {10}, std::nullopt, 11},
        {"an empty source", "", 1, 0, {0}, "", 0},
        {"a size guessed too small", ten, 4, 2, {100}, ten, 10},
        {"a size guessed too large", ten, 10, 50, {100}, ten, 10},
        {"a source much longer than the guess", std::string(300000, 'a'), 70000, 5, {1000000},
         std::string(300000, 'a'), 300000},
        {"narrowed to what came", "5bcde", 1, 0, {100, 1, digit_limit}, "5bcde", 5},
        {"narrowed below what came", "5bcdef" + std::string(1000, 'x'), 2, 0, {100, 1, digit_limit}, std::nullopt,
         6},
        {"narrowed above the limit", "9bcdefghi", 9, 9, {4, 1, digit_limit}, std::nullopt, 5},
        {"stopped by the first bytes", "-bcdef", 1, 0, {100, 1, digit_limit}, "-", 1},
        {"stopped within one large read", "-bcdef", 100, 6, {100, 1, digit_limit}, "-", 1},
        {"shorter than the first bytes", "", 1, 0, {100, 1, digit_limit}, "", 0},
        {"over the limit before the first bytes", "12345", 5, 0, {2, 4, digit_limit}, std::nullopt, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PieceSource source{c.bytes, c.piece};
        const std::optional<std::string> got = read_bounded(
            [&source](char* into, std::size_t count) { return source.read(into, count); }, c.expected_size, c.limit,
            "source");
        EXPECT_EQ(got, c.result);
        EXPECT_LE(source.taken, c.taken);
    }
}

TEST(BoundedRead, AsksTheNarrowingOnceWithTheFirstBytesAndPassesOnItsErrors) {
    // With one byte a call, the three first bytes arrive in three reads, so the callback has to
    // wait until "abc" is complete.
    PieceSource source{"abcdefgh", 1};
    std::string seen;
    int asked = 0;
    const ReadLimit limit{100, 3, [&](std::string_view first) -> std::optional<std::size_t> {
                              seen = first;
                              ++asked;
                              return 50;
                          }};
    EXPECT_EQ(read_bounded([&source](char* into, std::size_t count) { return source.read(into, count); }, 0, limit, "source"),
              "abcdefgh");
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(asked, 1);

    const ReadLimit refusing{100, 1, [](std::string_view) -> std::optional<std::size_t> {
                                 throw std::runtime_error("refused");
                             }};
    PieceSource again{"abc", 1};
    EXPECT_THROW(
        read_bounded([&again](char* into, std::size_t count) { return again.read(into, count); }, 0, refusing, "source"),
        std::runtime_error);
}

// Memory that cannot be had is named with the source and how far the read
// got. The sanitizer's allocator reports such a request instead of failing it.
#ifndef __SANITIZE_ADDRESS__
TEST(BoundedRead, MemoryThatCannotBeHadIsNamedWithTheSource) {
    PieceSource source{"abcdef", 2};
    const std::size_t impossible = std::size_t{1} << 50;
    // Neither the limit of 2^51 nor the narrowed one of 2^50 refuses the size, which leaves the
    // allocation itself to fail.
    const ReadLimit limit{impossible * 2, 2, [&](std::string_view) -> std::optional<std::size_t> { return impossible; }};
    try {
        read_bounded([&source](char* into, std::size_t count) { return source.read(into, count); }, impossible, limit,
                     "F");
        ADD_FAILURE() << "no failure";
    } catch (const OutOfMemory& e) {
        // The count of 2 shows that the huge request is made after the first bytes were read, even
        // though the expected size was just as large.
        EXPECT_STREQ(e.what(), "F: out of memory after reading 2 bytes");
    }
}
#endif

}  // namespace
}  // namespace nettoyer
