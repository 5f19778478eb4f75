// Reading a source whose length nobody vouches for (a device, a pipe, a
// file that grows) up to a limit: the bytes are counted as they come, so
// that the memory held grows with what was read, never with the limit.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nettoyer {

// Reads up to `count` bytes into `into` and answers how many came; 0 only
// at the end of the source. Raises the source's own errors.
using ReadSome = std::function<std::size_t(char* into, std::size_t count)>;

// The most a bounded read takes. When `narrow` is given (with a
// `first_bytes` of 1 or more), it is asked once, as soon as the first
// `first_bytes` bytes came (never for a shorter source), for the most the
// whole source may hold, given those bytes; an answer larger than `bytes`
// changes nothing. Its answer nothing means the first bytes are all that
// is wanted: the read stops there.
struct ReadLimit {
    std::size_t bytes;
    std::size_t first_bytes = 0;
    std::function<std::optional<std::size_t>(std::string_view first)> narrow = {};
};

// The bytes `read_some` delivers until its end, or nothing once more than
// the limit came. `expected_size` is a first guess of the length (a
// file's size; 0 when unknown): a source of that length that does not
// grow is read into one allocation. Raises what `read_some` and
// `limit.narrow` raise, OutOfMemory naming `shown_source` (the source as
// messages show it) when memory runs out.
std::optional<std::string> read_bounded(const ReadSome& read_some, std::size_t expected_size,
                                        const ReadLimit& limit, std::string_view shown_source);

}  // namespace nettoyer
