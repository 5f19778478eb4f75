// Paths made from a folder and a name under it, in the folder's own style:
// a folder written with backslashes (as Windows gives APPDATA) gets
// backslashes, any other forward slashes, which every system takes.
#pragma once

#include <string>
#include <string_view>

namespace nettoyer::profile {

// `folder` followed by `relative`, whose '/' separators (as profile lists
// write them on every system) take the folder's style.
std::u16string join_path(const std::u16string& folder, std::u16string_view relative);

}  // namespace nettoyer::profile
