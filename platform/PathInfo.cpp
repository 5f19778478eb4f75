/*
 * Turns the internal listing and path helpers into the public calls, a listing failure becoming an
 * exception.
 */
#include "platform/PathInfo.h"

#include "platform/Error.h"
#include "platform/internal/FileSystemPrimitives.h"
#include "platform/internal/FolderEntries.h"

namespace nettoyer {

std::vector<std::u16string> list_folder(const std::u16string& path) {
    FolderEntries entries = folder_entries(path);
    if (entries.failure) {
        throw FileOpenError(path_error_text("list folder", path, os::error_text(*entries.failure)));
    }
    // The member is moved explicitly, since returning part of a local would otherwise copy the
    // names.
    return std::move(entries.names);
}

bool is_path_separator(char16_t c) noexcept { return kPathSeparators.find(c) != std::u16string_view::npos; }

std::u16string_view folder_part(std::u16string_view path) { return folder_of(path); }

}  // namespace nettoyer
