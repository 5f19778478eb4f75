#include <memory>
#include <optional>
#include <string>

#include "cli/commandline/CommandErrors.h"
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
#include "platform/ShownText.h"
#include "platform/tool/Identity.h"
#include "platform/tool/StandardStreams.h"
#include "profile/PathJoin.h"

namespace nettoyer::cli {
namespace {

// The file to restore, and what is held while it is: the rights of its
// folder's owner (OwnerIdentity.h) and the guard an in-place clean holds.
struct Held {
    std::unique_ptr<AssumedUser> owner_identity;  // let go last
    std::u16string file;
    std::unique_ptr<InPlaceGuard> guard;
    std::string lead;  // what the line that says what was done starts with
};

// The file the profile's browser reads next, which is the one a clean of
// the profile in place replaced. The profile is held from here on, so a
// browser that holds it refuses the restore.
Held profile_file(OwnerIdentities& identities, const RestoreOptions& options) {
    SelectedProfile selected = select_profile(identities, *options.profile, options.browser);
    Held held;
    held.owner_identity = std::move(selected.owner_identity);
    held.guard = InPlaceGuard::for_profile(profile_heading(selected.profile), selected.profile.folder,
                                             InPlaceGuard::Hold::RunLockAndProfile);
    const profile::NextSession next = next_session_of(selected.profile);
    if (!next.file) throw CommandFailure(profile_heading(selected.profile) + ": " + next.reason + "; nothing done");
    report(next_session_lines(selected.profile, next));
    held.file = next.file->path;
    held.lead = "  ";  // under the profile's lines, which name the file
    return held;
}

// The file the command line names. What refuses a restore is asked under
// the run's lock (SessionRestore::run), which waits for a clean at work
// there, as a clean meanwhile moves the names it asks about; only in a
// folder that cannot be worked in, where no lock can be taken, is it
// said before, so that a name there is told as such. "-" is a misuse.
Held named_file(OwnerIdentities& identities, const RestoreOptions& options, ReplaceOperations& operations) {
    const std::string& argument = single_file(options.files);
    if (argument == kStandardStream) throw UsageError("-: a restore swaps two files' names, so it takes no standard input");
    Held held;
    held.file = to_path(argument);
    held.owner_identity = identities.work_as_owner(folder_holding(held.file));
    if (folder_problem(folder_holding(held.file))) {
        if (const std::optional<std::string> refused = SessionRestore(operations, held.file, options.from).refusal()) {
            throw CommandFailure(shown_name(argument) + ": " + *refused + "; nothing done");
        }
    }
    held.guard = InPlaceGuard::for_file(shown_name(argument), held.file, InPlaceGuard::Hold::RunLockAndProfile);
    held.lead = shown_name(argument) + ": ";
    return held;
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
// guard of an in-place clean, as the clean it takes back did.
int run_restore(const RestoreOptions& options) {
    if (options.list) return list_backups_of(options);
    OwnerIdentities identities;
    const std::unique_ptr<ReplaceOperations> operations = system_replace_operations();
    const Held held =
        options.profile ? profile_file(identities, options) : named_file(identities, options, *operations);
    SessionRestore restore(*operations, held.file, options.from);
    restore.run([&held] { return held.guard->lost(); });
    const std::string file = shown_path(restore.file());
    const std::string backup = shown_path(restore.backup());
    report(held.lead + "restored from " + shown_path(name_in_folder(restore.backup())) + " (restore again to undo)\n");
    report_detail("  " + file + " holds what the backup held\n  " + backup + " holds what " + file + " held\n");
    return kExitSuccess;
}

}  // namespace nettoyer::cli
