#include "cli/sessions/BackupPlace.h"

#include <string_view>

#include "platform/PathInfo.h"

namespace nettoyer::cli {
namespace {

constexpr std::u16string_view kBackupSuffix = u".bak";
constexpr std::u16string_view kBrowserBackups = u"sessionstore-backups";

}  // namespace

// A link at the folder's name is no folder of the browser's: the backup
// then stays beside the file.
std::u16string backup_of(const std::u16string& file) {
    const std::size_t separator = file.find_last_of(u"/\\");
    const std::u16string folder = separator == std::u16string::npos ? u"" : file.substr(0, separator + 1);
    const std::u16string backups = folder + std::u16string(kBrowserBackups);
    if (path_info(backups).kind != PathKind::Folder) return file + std::u16string(kBackupSuffix);
    const char16_t style = separator == std::u16string::npos ? u'/' : file[separator];
    return backups + style + file.substr(folder.size()) + std::u16string(kBackupSuffix);
}

std::vector<std::u16string> backups_to_restore(const std::u16string& file) {
    std::vector<std::u16string> places{backup_of(file)};
    const std::u16string beside = file + std::u16string(kBackupSuffix);
    if (places.front() != beside) places.push_back(beside);
    return places;
}

}  // namespace nettoyer::cli
