/*
 * Gives a file's folder with its separator kept: "a/b" gives "a/", and "b" gives ".".
 */
#include "platform/tool/Identity.h"

#include "platform/internal/FileSystemPrimitives.h"

namespace nettoyer {

std::u16string folder_holding(const std::u16string& file) {
    const std::u16string_view folder = folder_of(file);
    return folder.empty() ? u"." : std::u16string(folder);
}

}  // namespace nettoyer
