#include "export/PathArgument.h"

#include <string_view>

#include "platform/TextConversion.h"

namespace nettoyer {

std::u16string decode_path(const void* path_bytes, std::int32_t byte_length) {
    if (path_bytes == nullptr || byte_length <= 1) return {};
    std::u16string path =
        utf16le_units(std::string_view(static_cast<const char*>(path_bytes), static_cast<std::size_t>(byte_length)));
    path.resize(std::min(path.find(u'\0'), path.size()));
    return path;
}

}  // namespace nettoyer
