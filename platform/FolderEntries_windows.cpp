/*
 * Lists a folder's names through a wildcard search, unsorted, with a system error code when the
 * path has no native form or the search cannot start.
 */
#include "platform/internal/FolderEntries.h"

#include "platform/internal/FileSystemPrimitives.h"
#include "platform/internal/WindowsSupport.h"

namespace nettoyer {

// A folder named with its trailing separator gets no second one.
FolderEntries folder_entries(const std::u16string& path) {
    const std::optional<std::wstring> native = windows::native_path(path);
    if (!native) return {{}, ERROR_INVALID_NAME};
    const bool ends_with_separator = !path.empty() && kPathSeparators.find(path.back()) != std::u16string_view::npos;
    WIN32_FIND_DATAW entry{};
    // Both "C:\data" and "C:\data\" become the pattern "C:\data\*".
    const HANDLE search = FindFirstFileW((*native + (ends_with_separator ? L"*" : L"\\*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return {{}, GetLastError()};
    FolderEntries entries;
    // FindFirstFileW has already filled the first entry, so it is handled before asking for the
    // next.
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") entries.names.emplace_back(name.begin(), name.end());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return entries;
}

}  // namespace nettoyer
