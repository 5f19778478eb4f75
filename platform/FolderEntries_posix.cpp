/*
 * Lists the names in a folder, in whatever order the system yields them, with an error code when
 * it cannot be opened.
 */
#include "platform/internal/FolderEntries.h"

#include <dirent.h>

#include <cerrno>
#include <memory>

#include "platform/TextConversion.h"
#include "platform/internal/PosixSupport.h"

namespace nettoyer {

FolderEntries folder_entries(const std::u16string& path) {
    const std::optional<std::string> native = posix::native_path(path);
    if (!native) return {{}, EINVAL};
    // Closes the folder on every exit, including when storing a name throws; a null pointer is not
    // passed to closedir.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(native->c_str()), ::closedir);
    if (folder == nullptr) return {{}, errno};
    FolderEntries entries;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") entries.names.push_back(name_from_bytes(name));
    }
    return entries;
}

}  // namespace nettoyer
