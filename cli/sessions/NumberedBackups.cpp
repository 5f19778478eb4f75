/*
 * Finds the numbered backups by listing the backup's folder and parsing what follows its name and
 * a dot. Choosing a new number and listing the existing ones treat a suffix without a readable
 * number differently: the first counts it as the highest, the second skips it. Removal builds on
 * the sorted list.
 */
#include "cli/sessions/NumberedBackups.h"

#include <algorithm>

#include "cli/CommandErrors.h"
#include "cli/commandline/BackupNumber.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/Identity.h"

namespace nettoyer::cli {

std::u16string next_numbered_backup(ReplaceOperations& operations, const std::u16string& backup) {
    const std::u16string prefix = backup.substr(folder_part(backup).size()) + u".";
    std::uint64_t highest = 0;
    for (const std::u16string& entry : operations.list_folder(folder_holding(backup))) {
        if (!entry.starts_with(prefix)) continue;
        highest = std::max(highest, number_of(std::u16string_view(entry).substr(prefix.size())).value_or(kHighestNumber));
    }
    // Tested before adding one, so the result never passes kHighestNumber. With 1 and 7 present
    // the next is 8, as gaps are not filled; with none it is 1.
    if (highest == kHighestNumber) {
        throw CommandFailure(shown_path(backup) + ".N: the highest number there leaves none above it to keep " +
                             shown_path(backup) + " as; move the numbered backups away");
    }
    return backup + u"." + utf8_to_utf16(std::to_string(highest + 1));
}

std::vector<NumberedBackup> numbered_backups(ReplaceOperations& operations, const std::u16string& backup) {
    const std::u16string prefix = backup.substr(folder_part(backup).size()) + u".";
    const std::u16string folder(folder_part(backup));
    std::vector<NumberedBackup> found;
    for (const std::u16string& entry : operations.list_folder(folder_holding(backup))) {
        if (!entry.starts_with(prefix)) continue;
        const std::optional<std::uint64_t> number = number_of(std::u16string_view(entry).substr(prefix.size()));
        if (number && *number != 0) found.push_back({*number, folder + entry});
    }
    // Ordered by number, not by text, so 9 comes before 10; remove_oldest_backups relies on this.
    std::sort(found.begin(), found.end(), [](const NumberedBackup& a, const NumberedBackup& b) { return a.number < b.number; });
    return found;
}

std::vector<std::u16string> remove_oldest_backups(ReplaceOperations& operations, const std::u16string& backup,
                                                  std::uint64_t keep) {
    std::vector<NumberedBackup> numbered;
    for (NumberedBackup& candidate : numbered_backups(operations, backup)) {
        if (operations.info(candidate.path).kind == PathKind::File) numbered.push_back(std::move(candidate));
    }
    const std::uint64_t unnumbered = operations.info(backup).kind == PathKind::File ? 1 : 0;
    // With `keep` 3 and `backup` present, two numbered ones stay: of 1, 2 and 5, only 1 goes. The
    // comparison stops the unsigned subtraction from wrapping at `keep` 0.
    const std::uint64_t kept = keep > unnumbered ? keep - unnumbered : 0;
    std::vector<std::u16string> removed;
    // `numbered` keeps its size, so `i` counts the removals and the difference falls to `kept`
    // without passing below zero.
    for (std::size_t i = 0; numbered.size() - i > kept; ++i) {
        operations.remove(numbered[i].path);
        removed.push_back(numbered[i].path);
    }
    return removed;
}

}  // namespace nettoyer::cli
