/*
 * Joins two path parts with the separator the folder already uses, adding one only where the
 * folder does not end in one.
 */
#include "profile/PathJoin.h"

#include <algorithm>

namespace nettoyer::profile {

std::u16string join_path(const std::u16string& folder, std::u16string_view relative) {
    const bool backslashes = folder.find(u'\\') != std::u16string::npos && folder.find(u'/') == std::u16string::npos;
    const char16_t separator = backslashes ? u'\\' : u'/';
    std::u16string path = folder;
    if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += separator;
    const std::size_t start = path.size();
    path += relative;
    // Rewrites only the appended part: "C:\a" and "b/c" give "C:\a\b\c".
    if (backslashes) std::replace(path.begin() + static_cast<std::ptrdiff_t>(start), path.end(), u'/', u'\\');
    return path;
}

}  // namespace nettoyer::profile
