// The most session or JSON text a command takes without --max-size.
#pragma once

#include <cstddef>

namespace nettoyer::cli {

// The most text a mozLz4 container can declare (its size field below
// 2^31): what the commands take when --max-size is not given, memory
// permitting.
inline constexpr std::size_t kAnyText = 0x7FFFFFFF;

}  // namespace nettoyer::cli
