// A number of bytes as the command line gives it: "5242880", "512K", "5M",
// "1G", the suffixes counting in 1024s, as gzip, zstd and head count.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace nettoyer::cli {

// The bytes `text` stands for: digits, then optionally K, M or G (either
// case). Nothing for anything else, for 0, and for more than a size_t holds.
std::optional<std::size_t> byte_count(std::string_view text);

}  // namespace nettoyer::cli
