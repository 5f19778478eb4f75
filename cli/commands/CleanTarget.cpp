#include "cli/commands/CleanTarget.h"

#include <string>

#include "cli/CommandErrors.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/commands/CleaningForm.h"
#include "cli/reports/ContainerCause.h"
#include "cli/reports/Messages.h"
#include "cli/reports/RunReport.h"
#include "cli/reports/TextLayout.h"
#include "cli/sessions/InPlaceReplace.h"
#include "cli/sessions/NumberedBackups.h"
#include "platform/FileSystem.h"
#include "platform/ShownText.h"
#include "platform/Temporaries.h"
#include "profile/ProfileLock.h"

namespace nettoyer::cli {
namespace {

// True when the cleaning rules found nothing to remove: the session holds
// only what a clean keeps, and replacing it would only write it anew.
bool already_clean(const PruneCounts& counts) {
    return counts.root_members_removed == 0 && counts.window_members_removed == 0 && counts.windows_removed == 0 &&
           counts.window_members_added == 0 && counts.tabs_before == counts.tabs_after;
}

void warn_of_other_names(const std::string& name, const std::u16string& path) {
    const std::optional<std::int64_t> links = file_link_count(path);
    if (!links || *links < 2) return;
    print_warning(name + " has " + std::to_string(*links) +
                  " names (hard links): only this one gets the cleaned session, the others keep the original");
}

// Temporaries beside the file that a process left when it died (before its
// rename) carry nothing anyone will read; they go, and the tool says so.
void say_removed_temporaries(const std::string& name, const std::u16string& path) {
    std::string lines;
    for (const RemovedTemporary& removed : remove_dead_temporaries(path)) {
        lines += name + ": removed " + shown_path(removed.path) + ", a temporary left by process " +
                  std::to_string(removed.process) + ", which has ended\n";
    }
    if (!lines.empty()) report(lines);
}

// `path` as a line about the file `beside` shows it: by its name alone
// when it lies in the same folder, which the line before named, else whole.
std::string shown_beside(const std::u16string& path, const std::u16string& beside) {
    const std::u16string_view name = name_in_folder(path);
    const std::u16string_view folder = std::u16string_view(path).substr(0, path.size() - name.size());
    const bool same_folder = folder == std::u16string_view(beside).substr(0, beside.size() - name_in_folder(beside).size());
    return shown_path(same_folder ? name : std::u16string_view(path));
}

// What became of the backup (FILE.bak), shown as `backup`, that stood
// before the run, as a line; a numbered one is shown beside `source`.
std::string earlier_backup_line(const std::u16string& source, const std::string& backup, const EarlierBackup& earlier) {
    const std::string before = "  the earlier " + backup + ", of " + utc_time_text(earlier.modified) + ", ";
    if (earlier.kept_as) return before + "is kept as " + shown_beside(*earlier.kept_as, source) + "\n";
    if (earlier.same_bytes) return before + "held the same bytes as the file and was replaced\n";
    return before + "was replaced (--backup=numbered keeps each)\n";
}

// Puts the cleaned container of a completed run in place of the file
// `name`, saying how that went, unless `guard` was lost meanwhile. Raises
// CommandFailure when it did not.
void replace_source(const std::string& name, InPlaceReplace& replacement, const RunOutcome& outcome,
                    const InPlaceGuard& guard) {
    warn_of_other_names(name, replacement.source());
    const std::optional<EarlierBackup> earlier = replacement.run(outcome.packed, [&guard] { return guard.lost(); });
    const std::string backup = shown_beside(replacement.backup(), replacement.source());
    std::string lines = "  replaced it with the cleaned session; the original is now " + backup + "\n";
    if (earlier) lines += earlier_backup_line(replacement.source(), backup, *earlier);
    report(lines);
}

// The oldest numbered backups beyond `keep` go once the new backup is in
// place, each said; one that cannot go is said and left, as the clean
// itself is done.
void remove_beyond_keep(const std::string& name, const InPlaceReplace& replacement, const CleanWork& work) {
    if (!work.keep) return;
    std::string lines;
    try {
        for (const std::u16string& removed : remove_oldest_backups(*work.operations, replacement.backup(), *work.keep)) {
            lines += "  removed " + shown_path(removed) + ", the oldest beyond --keep " + std::to_string(*work.keep) +
                     "\n";
        }
    } catch (const Error& e) {
        print_warning(name + ": " + e.what() + "; the older backups are left");
    }
    report(lines);
}

// A session with nothing to remove stays as it is, and so does its
// FILE.bak, which still holds the state before the clean that made it so.
void keep_clean_source(InPlaceReplace& replacement) {
    replacement.remove_siblings();
    report("  already clean: nothing to remove; left as it is\n");
}

// The run of `target`, which completed. Raises CommandFailure with the
// one line of a run that did not.
RunOutcome completed_run(SessionTarget& target, const RunSettings& settings) {
    say_removed_temporaries(target.shown, target.path);
    RunOutcome outcome = run_on(target, settings);
    if (!run_completed(outcome)) throw CommandFailure(run_failure(target.shown, target.path, outcome));
    return outcome;
}

// The warnings a completed run deserves, then its summary.
void report_run(const std::string& name, const RunOutcome& outcome) {
    for (const std::string& warning : run_warnings(outcome)) print_warning(name + ": " + warning);
    report(run_summary(name, outcome));
}

// What a browser holding the profile means for a clean beside its file:
// the products are of the session as the browser last wrote it, which it
// is writing anew.
void warn_of_browser(const std::string& name, const std::u16string& path) {
    const std::optional<std::u16string> folder = profile::profile_folder_of(path);
    if (!folder) return;
    const profile::ProfileLock lock = profile::profile_lock(*folder);
    if (lock.state != profile::LockState::Held) return;
    print_warning(name + ": a browser holds its profile (" + lock.description +
                  "); what is written beside it shows the session as the browser last wrote it");
}

// Cleans `target`, writing the three siblings beside it, and summarises
// the run on standard output. Raises CommandFailure and the library's
// errors for what went wrong.
RunOutcome clean_beside(SessionTarget& target, const RunSettings& settings) {
    RunOutcome outcome = completed_run(target, settings);
    report_run(target.shown, outcome);
    report(siblings_line(target.path, outcome));
    return outcome;
}

// Cleans `target` and puts the cleaned container in its place. The
// source is first checked to be replaceable (nothing is run otherwise);
// after the run it is replaced unless it was no mozLz4 file and
// `work.force` is not set, or it has nothing to remove. Raises as
// clean_beside.
RunOutcome clean_in_place(SessionTarget& target, const CleanWork& work) {
    const std::string& name = target.shown;
    InPlaceReplace replacement(*work.operations, target.path, work.backup);
    if (const std::optional<std::string> refusal = replacement.refusal()) {
        throw CommandFailure(name + ": " + *refusal + "; nothing done");
    }
    RunOutcome outcome = completed_run(target, work.settings);
    const ContainerIssue* magic = find_fault(outcome.container_issues, ContainerFault::WrongMagic);
    if (magic != nullptr && !work.force) {
        throw CommandFailure(name + ": " + container_cause(*magic) + "; not replaced without --force");
    }
    report_run(name, outcome);
    if (already_clean(outcome.counts)) {
        keep_clean_source(replacement);
    } else {
        replace_source(name, replacement, outcome, *target.guard);
        remove_beyond_keep(name, replacement, work);
    }
    return outcome;
}

// How a clean's runs go: any text up to `max_text`, and never an earlier
// run's. An in-place clean writes no sibling (only FILE and FILE.bak
// remain); any other puts its siblings in place only once it completes,
// so that one that fails leaves nothing it made and the folder as it was.
// The rules are `rules` (CleaningForm.h); a session the browser encrypted
// is refused, whose bytes the tool cannot read; no reader's lock stops the
// read, the run's own locks guarding it.
RunSettings clean_settings(std::size_t max_text, Products products, const CleaningRules& rules) {
    RunSettings settings;
    settings.text_limit = max_text;
    settings.load_earlier_text = false;
    settings.products = products;
    settings.rules = &rules;
    settings.refuse_encrypted = true;
    settings.source_sharing = FileStream::Sharing::Everyone;
    return settings;
}

}  // namespace

CleanWork CleanWork::in_place(std::size_t max_text, BackupScheme backup) {
    CleanWork work;
    work.settings = clean_settings(max_text, Products::InHand, kBrowserRules);  // as cleaning_rules has it in place
    work.operations = system_replace_operations();
    work.backup = backup;
    return work;
}

CleanWork CleanWork::of(const CleanOptions& options) {
    const std::size_t max_text = options.max_size.value_or(kAnyText);
    if (!options.in_place) {
        CleanWork work;
        work.settings = clean_settings(max_text, Products::WhenComplete, cleaning_rules(options));
        return work;
    }
    CleanWork work = in_place(max_text, options.backup);
    work.force = options.force;
    work.keep = options.keep;
    return work;
}

// A name that is no file got no guard: its run says why it cannot be
// cleaned, writing nothing.
RunOutcome clean_target(SessionTarget& target, const CleanWork& work) {
    if (target.guard == nullptr) return clean_beside(target, work.settings);
    if (work.operations) return clean_in_place(target, work);
    if (target.own_guard) warn_of_browser(target.shown, target.path);
    return clean_beside(target, work.settings);
}

}  // namespace nettoyer::cli
