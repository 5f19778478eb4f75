// The export's path argument turned into a path.
#pragma once

#include <cstdint>
#include <string>

namespace nettoyer {

// The path held by the `byte_length` bytes at `path_bytes`, UTF-16LE code
// units: byte_length / 2 units, truncated toward zero, so an odd last byte
// is not used; 1 or less (zero and negative included), or a null
// `path_bytes`, gives the empty path. The units are copied unchanged, except
// that the path is cut at its first NUL unit: the system would cut it there
// anyway, and every sibling path would then name the source itself, which
// the run must never write. Raises std::bad_alloc when memory runs out.
std::u16string decode_path(const void* path_bytes, std::int32_t byte_length);

}  // namespace nettoyer
