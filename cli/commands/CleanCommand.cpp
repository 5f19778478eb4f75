#include <string>

#include "cli/CommandErrors.h"
#include "cli/commandline/CommandOptions.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commands/CleanDryRun.h"
#include "cli/commands/CleanTarget.h"
#include "cli/commands/Commands.h"
#include "cli/reports/Messages.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/SessionTargets.h"

namespace nettoyer::cli {

namespace {

// Each file is cleaned with the rights of its folder's owner, or of the
// profile's (OwnerIdentity.h), under the run's lock of its folder or
// profile, so that no other run's removals or renames meet its own, and
// in place with the profile held too.
int clean_files(const CleanOptions& options) {
    OwnerIdentities identities;
    const CleanWork work = CleanWork::of(options);
    TargetChoice choice;
    choice.hold = work.hold();
    choice.every_session_file = options.all_session_files;
    choice.run = work.settings;
    choice.no_standard_input = "a clean writes files beside its FILE, so it takes no standard input";
    choice.refuse_companion = true;
    SessionTargets targets = SessionTargets::of_words(identities, {options.files, options.profile, options.browser}, choice);
    return targets.for_each([&work](SessionTarget& target) { static_cast<void>(clean_target(target, work)); });
}

}  // namespace

// A login unit cleans a profile the browser may not have run in yet, or
// may still hold: with --unattended that is said in one line and is no
// failure, so that only a clean that fails marks the unit failed.
int run_clean(const CleanOptions& options) {
    if (options.dry_run) return run_dry_clean(options);
    if (options.keep && options.backup != BackupScheme::Numbered) {
        throw UsageError("--keep counts numbered backups; give --backup=numbered");
    }
    try {
        return clean_files(options);
    } catch (const NothingToClean& e) {
        if (!options.unattended) throw;
        report(std::string(e.what()) + "\n");
        return kExitSuccess;
    }
}

}  // namespace nettoyer::cli
