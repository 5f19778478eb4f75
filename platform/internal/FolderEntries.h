// A folder's entries as each system lists them: for list_folder, which
// raises when the folder cannot be listed, and for the temporaries'
// clean-up, which then leaves the folder alone. Only platform/ includes
// this.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/internal/SystemCalls.h"

namespace nettoyer {

struct FolderEntries {
    std::vector<std::u16string> names;     // without "." and "..", in no particular order
    std::optional<os::ErrorCode> failure;  // why the folder could not be listed
};

// The entries of the folder `path` (a trailing separator is allowed), or
// the system's reason it cannot be listed (kInvalidName for a path holding
// a NUL). Raises std::bad_alloc only.
FolderEntries folder_entries(const std::u16string& path);

}  // namespace nettoyer
