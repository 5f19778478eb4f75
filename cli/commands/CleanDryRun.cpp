#include "cli/commands/CleanDryRun.h"

#include <string>

#include "cli/CommandErrors.h"
#include "cli/commandline/TextLimit.h"
#include "cli/commands/CleaningForm.h"
#include "cli/reports/DryRunReport.h"
#include "cli/reports/Messages.h"
#include "cli/reports/RunReport.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/SessionTargets.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// The run of the clean itself, by its rules (CleaningForm.h), with its
// products kept in hand: nothing is written. The tabs it would remove are
// told by the run when they are wanted.
RunSettings preview_settings(const CleanOptions& options, bool tabs) {
    RunSettings settings;
    settings.rules = &cleaning_rules(options);
    settings.refuse_encrypted = true;
    settings.source_sharing = FileStream::Sharing::Everyone;
    settings.text_limit = options.max_size.value_or(kAnyText);
    settings.load_earlier_text = false;
    settings.products = Products::InHand;
    settings.tell_removed_tabs = tabs;
    return settings;
}

// One target's preview, told; a clean that would fail is told as the
// clean would tell it.
void preview_one(SessionTarget& target, const RunSettings& settings, bool json, bool verbose) {
    const RunOutcome outcome = run_on(target, settings);
    if (!run_completed(outcome)) throw CommandFailure(run_failure(target.shown, target.path, outcome));
    for (const std::string& warning : run_warnings(outcome)) print_warning(target.shown + ": " + warning);
    if (json) return write_standard_output(dry_run_json(target.word, outcome) + std::string(kLineEnd));
    write_standard_output(dry_run_lines(target.shown, outcome, verbose));
}

}  // namespace

// Each file is read with the rights of its folder's owner, or of the
// profile's (OwnerIdentity.h), so that root shows nothing a link there
// leads to that the owner could not read. Nothing is held: a browser
// holding the profile keeps none of its files from being read.
int run_dry_clean(const CleanOptions& options) {
    const bool verbose = verbosity() == Verbosity::Verbose;
    const RunSettings settings = preview_settings(options, verbose || options.json);
    OwnerIdentities identities;
    TargetChoice choice;
    choice.every_session_file = options.all_session_files;
    choice.run = settings;
    choice.no_standard_input = "a dry run reads the session as a clean does, from a FILE";
    choice.quiet = options.json;
    SessionTargets targets = SessionTargets::of_words(identities, {options.files, options.profile, options.browser}, choice);
    return targets.for_each(
        [&](SessionTarget& target) { preview_one(target, settings, options.json, verbose); });
}

}  // namespace nettoyer::cli
