#include "export/PathArgument.h"

namespace nettoyer {

// The units are taken one at a time and the first NUL ends the path: a
// caller that counted its terminator, or passed a length far past it, has
// nothing after it that the call may touch.
std::u16string decode_path(const void* path_bytes, std::int32_t byte_length) {
    if (path_bytes == nullptr || byte_length <= 1) return {};
    const auto* bytes = static_cast<const unsigned char*>(path_bytes);
    const std::size_t units = static_cast<std::size_t>(byte_length) / 2;
    std::u16string path;
    for (std::size_t i = 0; i < units; ++i) {
        const auto unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == u'\0') break;
        path.push_back(unit);
    }
    return path;
}

}  // namespace nettoyer
