#include "cli/sessions/BackupList.h"

#include "cli/sessions/BackupPlace.h"
#include "cli/sessions/NumberedBackups.h"
#include "cli/sessions/SessionFileReading.h"
#include "platform/PathInfo.h"

namespace nettoyer::cli {

std::vector<ListedBackup> list_backups(ReplaceOperations& operations, const std::u16string& file) {
    std::vector<ListedBackup> backups;
    const auto add = [&](std::optional<std::uint64_t> number, const std::u16string& path) {
        if (operations.info(path).kind == PathKind::File) backups.push_back({number, path, read_session_file(path)});
    };
    for (const std::u16string& backup : backups_to_restore(file)) {
        add(std::nullopt, backup);
        const std::vector<NumberedBackup> numbered = numbered_backups(operations, backup);
        for (auto older = numbered.rbegin(); older != numbered.rend(); ++older) add(older->number, older->path);
    }
    return backups;
}

}  // namespace nettoyer::cli
