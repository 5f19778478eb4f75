// Everything a folder holds, as a value two moments can be compared by:
// each name under it (links not followed), with its kind, its bytes or
// link target, and its last write to the nanosecond. A run that only reads
// leaves an equal snapshot; one that made and removed a lock file beside a
// file changed its folder's time only, which `folder_times` may ignore.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "tests/support/TestFiles.h"

namespace nettoyer::test_support {

enum class FolderTimes { Kept, Ignored };

inline std::map<std::string, std::string> folder_snapshot(const std::filesystem::path& folder,
                                                          FolderTimes folder_times = FolderTimes::Kept) {
    std::map<std::string, std::string> snapshot;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0) throw std::runtime_error("lstat failed: " + entry.path().string());
        const std::string when = std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        std::string what;
        if (S_ISLNK(info.st_mode)) {
            what = "link -> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (S_ISREG(info.st_mode)) {
            what = "file " + read_file(entry.path());
        } else {
            what = S_ISDIR(info.st_mode) ? "folder" : "other";
        }
        const bool timed = !S_ISDIR(info.st_mode) || folder_times == FolderTimes::Kept;
        snapshot[std::filesystem::relative(entry.path(), folder).string()] = timed ? what + " @" + when : what;
    }
    return snapshot;
}

}  // namespace nettoyer::test_support
