#include "platform/ReplaceOperations.h"

#include "platform/FileSystem.h"

namespace nettoyer {

PathInfo ReplaceOperations::info(const std::u16string& path) { return path_info(path); }

bool ReplaceOperations::same_file(const std::u16string& file, const std::u16string& other) {
    return nettoyer::same_file(file, other);
}

bool ReplaceOperations::same_bytes(const std::u16string& file, const std::u16string& other) {
    return nettoyer::same_bytes(file, other);
}

std::vector<std::u16string> ReplaceOperations::list_folder(const std::u16string& folder) {
    return nettoyer::list_folder(folder);
}

}  // namespace nettoyer
