#include "cli/sessions/SessionRestore.h"

#include "cli/CommandErrors.h"
#include "cli/sessions/BackupPlace.h"
#include "cli/sessions/NumberedBackups.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/Identity.h"

namespace nettoyer::cli {
namespace {

// The backup of `file` (numbered `from`) in the first place that holds
// one, or where a clean now puts it when none does.
std::u16string backup_to_restore(ReplaceOperations& operations, const std::u16string& file,
                                 const std::optional<std::uint64_t>& from) {
    std::vector<std::u16string> backups = backups_to_restore(file);
    for (std::u16string& backup : backups) {
        // Appended: GCC 12 warns falsely (-Wrestrict) of a literal put
        // before a temporary.
        if (from) backup.append(u".").append(utf8_to_utf16(std::to_string(*from)));
        if (operations.entry(backup) != ReplaceOperations::Entry::None) return backup;
    }
    return backups.front();
}

// What stands at `path` when it is no regular file, as a refusal says it;
// nothing for a regular file or a free name. A link is never followed.
std::optional<std::string> not_a_regular_file(ReplaceOperations& operations, const std::u16string& path) {
    const ReplaceOperations::Entry entry = operations.entry(path);
    if (entry == ReplaceOperations::Entry::None) return std::nullopt;
    if (entry == ReplaceOperations::Entry::SymbolicLink) return "a symbolic link";
    switch (path_info(path).kind) {
        case PathKind::File: return std::nullopt;
        case PathKind::Folder: return "a folder";
        case PathKind::Missing:
        case PathKind::Link:
        case PathKind::Other: break;
    }
    return "no regular file";
}

// Removes the name `path` on the way out of a failed step; one that
// cannot be removed stays, and the step's own failure is the one said.
void remove_if_can(ReplaceOperations& operations, const std::u16string& path) noexcept {
    try {
        operations.remove(path);
    } catch (const std::exception&) {
    }
}

}  // namespace

SessionRestore::SessionRestore(ReplaceOperations& operations, std::u16string file,
                               std::optional<std::uint64_t> from)
    : operations_(operations),
      replace_(operations, SafeReplace::random_names()),
      file_(std::move(file)),
      backup_(backup_to_restore(operations, file_, from)) {}

std::optional<std::string> SessionRestore::refusal() {
    for (const std::u16string* name : {&file_, &backup_}) {
        if (const std::optional<std::string> kind = not_a_regular_file(operations_, *name)) {
            return shown_path(*name) + " is " + *kind + ", which is never moved";
        }
    }
    if (operations_.entry(backup_) == ReplaceOperations::Entry::None) {
        return "no " + shown_path(backup_) + ", nothing to restore";
    }
    if (operations_.entry(file_) == ReplaceOperations::Entry::None) return "no such file";
    return std::nullopt;
}

void SessionRestore::run(const Check& check) {
    if (const std::optional<std::string> refused = refusal()) {
        throw CommandFailure(shown_path(file_) + ": " + *refused + "; nothing done");
    }
    if (check) {
        if (const std::optional<std::string> stop = check()) throw CommandFailure(*stop + "; nothing restored");
    }
    try {
        if (!operations_.exchange(file_, backup_)) swap_by_renames();
    } catch (const CommandFailure&) {
        throw;
    } catch (const std::exception& e) {
        throw CommandFailure(std::string(e.what()) + "; nothing restored");
    }
    try {
        operations_.flush_folder(file_);
        if (folder_holding(backup_) != folder_holding(file_)) operations_.flush_folder(backup_);
    } catch (const std::exception& e) {
        throw CommandFailure(std::string(e.what()) + "; " + shown_path(file_) + " holds the restored session and " +
                             shown_path(backup_) + " what it held before");
    }
}

// The second name is made as a temporary (a hard link, or a copy written
// whole and flushed) and only then renamed to `held`: a copy written at
// that name itself would leave a part of FILE there, a backup like any
// other, should the process be killed while it writes.
bool SessionRestore::keep_as(const std::u16string& held) {
    const std::u16string second = replace_.second_name(file_);
    try {
        if (operations_.entry(held) != ReplaceOperations::Entry::None) {
            operations_.remove(second);
            return false;
        }
        operations_.rename_over(second, held);
    } catch (...) {
        remove_if_can(operations_, second);  // else a temporary, which the next run's clean-up takes
        throw;
    }
    return true;
}

// What FILE holds first gets a second name before any name changes: the
// next numbered backup's (a hard link, or a flushed copy where the file
// system has none), so that once the backup has taken FILE's name it is
// kept under a name no clean-up of temporaries takes, and one a restore
// can take back, should the process be stopped before the last rename.
void SessionRestore::swap_by_renames() {
    const std::u16string held = next_numbered_backup(operations_, backup_of(file_));
    if (!keep_as(held)) throw CommandFailure(shown_path(held) + " appeared meanwhile; nothing restored");
    try {
        operations_.rename_over(backup_, file_);
    } catch (...) {
        // Else it is one more name of what FILE still holds, a numbered
        // backup like any other.
        remove_if_can(operations_, held);
        throw;
    }
    try {
        operations_.rename_over(held, backup_);
    } catch (const std::exception& e) {
        throw CommandFailure(std::string(e.what()) + "; " + shown_path(file_) + " holds the restored session, and " +
                             "what it held before is at " + shown_path(held));
    }
}

}  // namespace nettoyer::cli
