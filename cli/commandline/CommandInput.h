// The one input of a command: a file named on the command line, or
// standard input for "-", read whole and bounded while it is read.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nettoyer::cli {

// The most a command reads from one input, and what that limit is, for the
// message that refuses more: "the most one LZ4 block holds".
struct InputLimit {
    std::size_t bytes;
    std::string what;
};

// How the input's own first bytes narrow its limit: once the first
// `first_bytes` of them came, `narrow` answers the limit of the whole input
// from them (the given limit still holds where it is lower), or nothing
// when those first bytes are all the command wants: the read stops there.
// An input shorter than `first_bytes` is read whole. Without `narrow` the
// limit stays as given.
struct LimitNarrowing {
    std::size_t first_bytes = 0;
    std::function<std::optional<InputLimit>(std::string_view first)> narrow = {};
};

// The bytes of the file `name`, read whole without sharing, or of standard
// input for "-", at most the limit's bytes of them: the bytes are counted
// as they come, and more raise CommandFailure ("NAME: more than N bytes,
// WHAT", the limit in force then); the memory held grows with what was
// read. Raises the library's file errors, InOutError when standard input
// cannot be read, and what `narrowing.narrow` raises.
std::string read_input(const std::string& name, const InputLimit& limit, const LimitNarrowing& narrowing = {});

}  // namespace nettoyer::cli
