// The most the pools take from the heap at once. A larger piece would be
// mapped on its own by glibc's heap (from 128 KiB at first), so its pages
// would go back to the system when it is freed and be faulted in again,
// page by page, by the next document: a 1 MiB session then paid some 500
// page faults a parse. Pieces below that size are reused by the heap.
#pragma once

#include <cstddef>

namespace nettoyer::json_internal {

inline constexpr std::size_t kLargestHeapPiece = 64 * 1024;

}  // namespace nettoyer::json_internal
