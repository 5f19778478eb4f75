#include "profile/SessionFiles.h"

#include <algorithm>

#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "profile/PathJoin.h"

namespace nettoyer::profile {
namespace {

constexpr std::u16string_view kBackups = u"sessionstore-backups";
constexpr std::u16string_view kUpgradePrefix = u"upgrade.jsonlz4-";
constexpr std::u16string_view kZenSessions = u"zen-sessions.jsonlz4";

struct Candidate {
    std::u16string_view relative;
    const char* role;
    const char* missing;  // what it says that the file is not there
};

const Candidate kReadOrder[] = {
    {u"sessionstore.jsonlz4", "written at the last clean shutdown",
     "is missing (the browser did not shut down cleanly, or still runs)"},
    {u"sessionstore-backups/recovery.jsonlz4", "the state saved last while the browser ran", "is missing"},
    {u"sessionstore-backups/recovery.baklz4", "the recovery file before the last one", "is missing"},
    {u"sessionstore-backups/previous.jsonlz4", "the session the last run started from", "is missing"},
};
constexpr const char* kUpgradeRole = "kept at an upgrade; read only when the browser restores sessions itself";

struct Listed {
    SessionFile file;
    const char* missing;
};

Listed listed(const std::u16string& folder, std::u16string_view relative, const char* role, const char* missing) {
    return {{shown_path(relative), join_path(folder, relative), role}, missing};
}

// The upgrade backups, newest first: build ids are timestamps of one width.
std::vector<std::u16string> upgrade_names(const std::u16string& folder) {
    const std::u16string backups = join_path(folder, kBackups);
    if (target_info(backups).kind != PathKind::Folder) return {};
    std::vector<std::u16string> names;
    for (std::u16string& name : list_folder(backups)) {
        if (name.starts_with(kUpgradePrefix)) names.push_back(std::move(name));
    }
    std::sort(names.rbegin(), names.rend());
    return names;
}

// The candidates in the browser's order, those missing included; of the
// upgrade backups all there are, or with `newest_only` the one it reads.
std::vector<Listed> candidates(const std::u16string& folder, bool newest_only) {
    std::vector<Listed> files;
    for (const Candidate& c : kReadOrder) files.push_back(listed(folder, c.relative, c.role, c.missing));
    for (const std::u16string& name : upgrade_names(folder)) {
        files.push_back(listed(folder, std::u16string(kBackups) + u"/" + name, kUpgradeRole, "is missing"));
        if (newest_only) break;
    }
    return files;
}

// Why a candidate is no regular file, and whether the browser still
// reads it (through a link, from a FIFO or device) rather than passing
// on to the next candidate.
struct Absence {
    std::string text;
    bool read_by_browser;
};

// Only a regular file is read or cleaned: a link, FIFO or device at a
// session file's name is left alone. A link that leads nowhere, and a
// folder, the browser cannot read and passes, as the tool does.
std::optional<Absence> presence_problem(const SessionFile& file, const char* missing) {
    switch (path_info(file.path).kind) {
        case PathKind::File: return std::nullopt;
        case PathKind::Missing: return Absence{missing, false};
        case PathKind::Folder: return Absence{"is a folder", false};
        case PathKind::Link:
            if (target_info(file.path).kind == PathKind::Missing) return Absence{"is a symbolic link to nothing", false};
            return Absence{"is a symbolic link, which the tool does not follow", true};
        case PathKind::Other: break;
    }
    return Absence{"is not a regular file (a FIFO, a device or a socket)", true};
}

}  // namespace

std::vector<SessionFile> session_files(const std::u16string& folder) {
    std::vector<SessionFile> files;
    for (Listed& candidate : candidates(folder, false)) {
        if (!presence_problem(candidate.file, "")) files.push_back(std::move(candidate.file));
    }
    return files;
}

bool holds_no_session_file(const std::u16string& folder) {
    const std::vector<Listed> names = candidates(folder, false);
    return std::all_of(names.begin(), names.end(),
                       [](const Listed& name) { return path_info(name.file.path).kind == PathKind::Missing; });
}

NextSession next_session(const std::u16string& folder, const SessionCheck& check) {
    std::string passed;
    for (Listed& candidate : candidates(folder, true)) {
        SessionFile& file = candidate.file;
        const std::optional<Absence> absence = presence_problem(file, candidate.missing);
        if (absence && absence->read_by_browser) {
            // Cleaning the next candidate would change a file the browser
            // does not read, and leave the one it reads as it was.
            return {std::nullopt, passed + (passed.empty() ? "" : "; ") + file.label + " " + absence->text +
                                      ", but the browser reads it next; no other file stands in for it"};
        }
        std::optional<std::string> problem = absence ? std::optional(absence->text) : check(file.path);
        if (!problem) {
            std::string reason = passed.empty() ? file.label + " comes first and is readable (" + file.role + ")"
                                                : passed + ", so the browser reads " + file.label + " (" + file.role + ")";
            return {std::move(file), std::move(reason)};
        }
        passed += (passed.empty() ? "" : "; ") + file.label + " " + *problem;
    }
    return {std::nullopt, "no session file the browser would read: " + passed};
}

std::optional<std::u16string> companion_session(const std::u16string& session) {
    std::u16string_view folder = folder_part(session);  // its separator kept
    for (int level = 0; level < 2; ++level) {
        std::u16string companion = std::u16string(folder) + std::u16string(kZenSessions);
        if (target_info(companion).kind != PathKind::Missing) return companion;
        if (folder.empty()) break;
        const std::u16string_view named = folder.substr(0, folder.size() - 1);
        const std::size_t before = named.size() - std::min(named.size(), kBackups.size());
        if (!named.ends_with(kBackups) || (before > 0 && !is_path_separator(named[before - 1]))) break;
        folder = folder_part(named);
    }
    return std::nullopt;
}

}  // namespace nettoyer::profile
