#include <memory>
#include <optional>
#include <string>

#include "cli/CommandErrors.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commandline/FileNames.h"
#include "cli/commands/Commands.h"
#include "cli/reports/BackupsReport.h"
#include "cli/reports/Messages.h"
#include "cli/sessions/BackupList.h"
#include "cli/sessions/InPlaceGuard.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/ProfileSelection.h"
#include "cli/sessions/SessionRestore.h"
#include "cli/sessions/SessionTargets.h"
#include "platform/ShownText.h"
#include "platform/tool/Identity.h"
#include "platform/tool/StandardStreams.h"
#include "profile/PathJoin.h"

namespace nettoyer::cli {
namespace {

// Swaps the target and its backup under its guard. What refuses the
// restore is said before anything changes; a FILE that names no file got
// no guard, and is refused as such.
void restore_target(SessionTarget& target, ReplaceOperations& operations, std::optional<std::uint64_t> from) {
    SessionRestore restore(operations, target.path, from);
    const std::optional<std::string> refused = restore.refusal();
    if (refused || target.guard == nullptr) {
        throw CommandFailure(target.shown + ": " + refused.value_or("no such file") + "; nothing done");
    }
    restore.run([&target] { return target.guard->lost(); });
    const std::string file = shown_path(restore.file());
    const std::string backup = shown_path(restore.backup());
    // A profile's file comes under the profile's lines, which name it; a
    // FILE, held by its own guard, is named on the line.
    const std::string lead = target.own_guard ? target.shown + ": " : "  ";
    report(lead + "restored from " + shown_path(name_in_folder(restore.backup())) + " (restore again to undo)\n");
    report_detail("  " + file + " holds what the backup held\n  " + backup + " holds what " + file + " held\n");
}

// The file whose backups --list shows: the one named, or the one the
// profile's browser reads next (sessionstore.jsonlz4 when it reads none,
// as that is the one a start after a clean shutdown cleans).
std::u16string file_to_list(const SelectedProfile* selected, const RestoreOptions& options) {
    if (!selected) {
        const std::string& argument = single_file(options.files);
        if (argument == kStandardStream) throw UsageError("-: --list shows the backups beside a FILE, not of standard input");
        return to_path(argument);
    }
    const profile::NextSession next = next_session_of(selected->profile);
    return next.file ? next.file->path : profile::join_path(selected->profile.folder, u"sessionstore.jsonlz4");
}

// The backups are only read: no lock is taken, and a browser holding the
// profile keeps nobody from seeing them.
int list_backups_of(const RestoreOptions& options) {
    OwnerIdentities identities;
    std::optional<SelectedProfile> selected;
    if (options.profile) selected = select_profile(identities, *options.profile, options.browser);
    const std::u16string file = file_to_list(selected ? &*selected : nullptr, options);
    const std::unique_ptr<AssumedUser> owner_identity =
        selected ? nullptr : identities.work_as_owner(folder_holding(file));
    const std::unique_ptr<ReplaceOperations> operations = system_replace_operations();
    const std::vector<ListedBackup> backups = list_backups(*operations, file);
    write_standard_output(options.json ? backups_json(file, backups) + std::string(kLineEnd)
                                       : backups_lines(file, backups));
    return kExitSuccess;
}

}  // namespace

// The restore works with the rights of the folder's owner and under the
// guard of an in-place clean, as the clean it takes back did: for a
// profile, the file its browser reads next, which is the one a clean of
// the profile in place replaced.
int run_restore(const RestoreOptions& options) {
    if (options.list) return list_backups_of(options);
    OwnerIdentities identities;
    const std::unique_ptr<ReplaceOperations> operations = system_replace_operations();
    TargetChoice choice;
    choice.hold = InPlaceGuard::Hold::RunLockAndProfile;
    choice.one_file = true;
    choice.no_standard_input = "a restore swaps two files' names, so it takes no standard input";
    SessionTargets targets = SessionTargets::of_words(identities, {options.files, options.profile, options.browser}, choice);
    return targets.for_each(
        [&](SessionTarget& target) { restore_target(target, *operations, options.from); });
}

}  // namespace nettoyer::cli
