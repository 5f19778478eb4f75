/*
 * Looks the variable up by its UTF-8 name and decodes the value with name_from_bytes, so
 * ill-formed bytes stay recoverable.
 */
#include "platform/tool/Environment.h"

#include <cstdlib>

#include "platform/TextConversion.h"

namespace nettoyer {

std::optional<std::u16string> environment_variable(std::u16string_view name) {
    const char* value = std::getenv(utf16_to_utf8(name).c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return name_from_bytes(value);
}

}  // namespace nettoyer
