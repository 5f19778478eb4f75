// The numbered backups of FILE.bak: FILE.bak.N, N of digits only and of
// any length, as a clean with --backup=numbered keeps them and a restore
// takes them back. The next one is always one above the highest there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ReplaceOperations.h"

namespace nettoyer::cli {

// `backup` + ".N" for the first N above every N its folder holds, asked
// through `operations`. Raises CommandFailure, naming the backups, when
// the highest leaves none above it, and as list_folder.
std::u16string next_numbered_backup(ReplaceOperations& operations, const std::u16string& backup);

struct NumberedBackup {
    std::uint64_t number;
    std::u16string path;
};

// The numbered backups of `backup` its folder holds, asked through
// `operations`, the oldest (the lowest N) first; a name whose N
// backup_number does not take is none. Raises as list_folder.
std::vector<NumberedBackup> numbered_backups(ReplaceOperations& operations, const std::u16string& backup);

// Removes the oldest numbered backups of `backup` until `keep` backups
// are left in all, `backup` itself among them when it is there; only
// regular files are removed (a link at such a name is no backup of ours
// to judge). Answers the names removed. Raises as remove, the names
// removed until then gone.
std::vector<std::u16string> remove_oldest_backups(ReplaceOperations& operations, const std::u16string& backup,
                                                  std::uint64_t keep);

}  // namespace nettoyer::cli
