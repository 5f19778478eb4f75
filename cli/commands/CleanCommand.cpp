#include <memory>
#include <string>

#include "cli/commandline/CommandErrors.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/commands/CleanDryRun.h"
#include "cli/commands/CleaningForm.h"
#include "cli/commands/Commands.h"
#include "cli/commands/EachFile.h"
#include "cli/reports/ContainerCause.h"
#include "cli/reports/Messages.h"
#include "cli/reports/RunReport.h"
#include "cli/reports/TextLayout.h"
#include "cli/sessions/InPlaceGuard.h"
#include "cli/sessions/InPlaceReplace.h"
#include "cli/sessions/NumberedBackups.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/ProfileSelection.h"
#include "platform/FileSystem.h"
#include "platform/ShownText.h"
#include "platform/Temporaries.h"
#include "platform/tool/StandardStreams.h"
#include "profile/ProfileHold.h"
#include "profile/PathJoin.h"
#include "profile/ProfileLock.h"
#include "profile/SessionFiles.h"
#include "session/CleaningRun.h"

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

// A session with nothing to remove stays as it is, and so does its
// FILE.bak, which still holds the state before the clean that made it so.
void keep_clean_source(InPlaceReplace& replacement) {
    replacement.remove_siblings();
    report("  already clean: nothing to remove; left as it is\n");
}

// How a clean's runs go: any text up to --max-size, and never an earlier
// run's. An in-place clean writes no sibling (only FILE and FILE.bak
// remain); any other puts its siblings in place only once it completes,
// so that one that fails leaves nothing it made and the folder as it was.
RunSettings run_settings(const CleanOptions& options) {
    RunSettings settings;
    settings.text_limit = options.max_size.value_or(kAnyText);
    settings.load_earlier_text = false;
    settings.products = options.in_place ? Products::InHand : Products::WhenComplete;
    settings.rules = &cleaning_rules(options);
    settings.refuse_encrypted = true;
    settings.source_sharing = FileStream::Sharing::Everyone;
    return settings;
}

// An in-place clean's replacement of its source, the guard it works
// under, and how many backups it keeps in all (every one when none).
struct InPlace {
    InPlaceReplace& replacement;
    const InPlaceGuard& guard;
    ReplaceOperations& operations;
    std::optional<std::uint64_t> keep;
};

// The oldest numbered backups beyond --keep go once the new backup is in
// place, each said; one that cannot go is said and left, as the clean
// itself is done.
void remove_beyond_keep(const std::string& name, const InPlace& in_place) {
    if (!in_place.keep) return;
    std::string lines;
    try {
        for (const std::u16string& removed :
             remove_oldest_backups(in_place.operations, in_place.replacement.backup(), *in_place.keep)) {
            lines += "  removed " + shown_path(removed) + ", the oldest beyond --keep " +
                     std::to_string(*in_place.keep) + "\n";
        }
    } catch (const Error& e) {
        print_warning(name + ": " + e.what() + "; the older backups are left");
    }
    report(lines);
}

// A session whose pinned tabs another file keeps (Zen's) is not this
// tool's to clean: the session alone would lose them. Asked before any
// lock is taken, so that nothing in the folder changes.
void refuse_companion(const std::string& name, const std::u16string& path) {
    const std::optional<std::u16string> companion = profile::companion_session(path);
    if (!companion) return;
    throw CommandFailure(name + ": " + shown_path(*companion) + " beside it holds Zen's pinned tabs, which nettoyer " +
                         "does not read, so a clean of the session alone would lose them; nothing done");
}

// The run of `path`, which completed. Raises CommandFailure with the one
// line of a run that did not.
RunOutcome completed_run(const std::string& name, const std::u16string& path, const RunSettings& settings) {
    say_removed_temporaries(name, path);
    const RunOutcome outcome = clean_moz_file(path, settings);
    if (!run_completed(outcome)) throw CommandFailure(run_failure(name, path, outcome));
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

// Cleans the file `path`, named `name`, writing the three siblings beside
// it, and summarises the run on standard output. Raises CommandFailure and
// the library's errors for what went wrong.
void clean_beside(const std::string& name, const std::u16string& path, const RunSettings& settings) {
    const RunOutcome outcome = completed_run(name, path, settings);
    report_run(name, outcome);
    report(siblings_line(path, outcome));
}

// Cleans the source of `in_place` and puts the cleaned container in its
// place. The source is first checked to be replaceable (nothing is run
// otherwise); after the run it is replaced unless it was no mozLz4 file
// and `force` is not set, or it has nothing to remove. Raises as
// clean_beside.
void clean_in_place(const std::string& name, const InPlace& in_place, bool force, const RunSettings& settings) {
    InPlaceReplace& replacement = in_place.replacement;
    if (const std::optional<std::string> refusal = replacement.refusal()) {
        throw CommandFailure(name + ": " + *refusal + "; nothing done");
    }
    const RunOutcome outcome = completed_run(name, replacement.source(), settings);
    const ContainerIssue* magic = find_fault(outcome.container_issues, ContainerFault::WrongMagic);
    if (magic != nullptr && !force) {
        throw CommandFailure(name + ": " + container_cause(*magic) + "; not replaced without --force");
    }
    report_run(name, outcome);
    if (already_clean(outcome.counts)) return keep_clean_source(replacement);
    replace_source(name, replacement, outcome, in_place.guard);
    remove_beyond_keep(name, in_place);
}

// Every session file of the profile, the backups the browser falls back
// to included.
std::vector<std::string> every_session_file(const profile::Profile& profile) {
    std::vector<std::string> names = session_file_names(profile);
    report(profile_heading(profile, HeadingAt::LineStart) + ": every session file\n");
    return names;
}

// The files a command cleans, and for a profile the rights chosen for it
// (OwnerIdentity.h) and the guard that holds it, for all of them.
struct Files {
    std::unique_ptr<AssumedUser> owner_identity;  // let go last
    std::vector<std::string> names;
    std::unique_ptr<InPlaceGuard> guard;
};

// The session files of the profile --profile names: the one the browser
// reads next, or every one. The run's lock is taken (another clean at
// work on the profile is waited for a while), and in place the profile is
// held from here on, its lock's state the hold's to tell. Raises
// CommandFailure, before any session file is touched, while a browser
// holds the profile, for it would write its session again. A stale lock is what a
// browser leaves when it quits normally, so it is passed, and said only
// under -v.
Files profile_files(OwnerIdentities& identities, const CleanOptions& options) {
    SelectedProfile selected = select_profile(identities, *options.profile, options.browser);
    Files files;
    files.owner_identity = std::move(selected.owner_identity);
    const std::string heading = profile_heading(selected.profile);
    refuse_companion(heading, profile::join_path(selected.profile.folder, u"sessionstore.jsonlz4"));
    files.guard = InPlaceGuard::for_profile(heading, selected.profile.folder,
                                            options.in_place ? InPlaceGuard::Hold::RunLockAndProfile
                                                             : InPlaceGuard::Hold::RunLock);
    // Asked again once the run's lock is held: another clean's hold of the
    // profile, which it lets go before its run's lock, is no browser's.
    const profile::ProfileLock lock = options.in_place ? selected.lock : profile::profile_lock(selected.profile.folder);
    if (!options.in_place && lock.state == profile::LockState::Held) {
        throw NothingToClean(heading + " is in use by a browser: " + lock.description + "; quit it first; nothing done");
    }
    if (options.all_session_files) {
        files.names = every_session_file(selected.profile);
        report_stale_lock(lock);
        return files;
    }
    const profile::NextSession next = next_session_of(selected.profile);
    if (!next.file) {
        const std::string why = heading + ": " + next.reason + "; nothing done";
        if (profile::holds_no_session_file(selected.profile.folder)) throw NothingToClean(why);
        throw CommandFailure(why);
    }
    report(next_session_lines(selected.profile, next));
    report_stale_lock(lock);
    files.names = {name_of(next.file->path)};
    return files;
}

// The files to clean, as the command line names them. "-" is a misuse,
// refused before any file is touched.
Files files_of(OwnerIdentities& identities, const CleanOptions& options) {
    if (options.profile) return profile_files(identities, options);
    for (const std::string& name : some_files(options.files)) {
        if (name == kStandardStream) {
            throw UsageError("-: a clean writes files beside its FILE, so it takes no standard input");
        }
    }
    return {nullptr, options.files, nullptr};
}

// Each file is cleaned with the rights of its folder's owner, or of the
// profile's (OwnerIdentity.h), under the run's lock of its folder or
// profile, so that no other run's removals or renames meet its own.
int clean_files(const CleanOptions& options) {
    OwnerIdentities identities;
    const RunSettings settings = run_settings(options);
    const Files files = files_of(identities, options);
    const std::unique_ptr<ReplaceOperations> operations = options.in_place ? system_replace_operations() : nullptr;
    return for_each_file(files.names, [&](const std::string& argument) {
        const std::u16string path = to_path(argument);
        const std::string name = shown_name(argument);
        const std::unique_ptr<AssumedUser> owner_identity = identities.work_as_owner(folder_holding(path));
        // A name that is no file gets no lock beside it: its run says why
        // it cannot be cleaned, writing nothing.
        if (!file_exists(path)) return clean_beside(name, path, settings);
        refuse_companion(name, path);
        const auto hold = operations ? InPlaceGuard::Hold::RunLockAndProfile : InPlaceGuard::Hold::RunLock;
        const std::unique_ptr<InPlaceGuard> own = files.guard ? nullptr : InPlaceGuard::for_file(name, path, hold);
        if (!operations) {
            if (!options.profile) warn_of_browser(name, path);
            return clean_beside(name, path, settings);
        }
        InPlaceReplace replacement(*operations, path, options.backup);
        clean_in_place(name, {replacement, files.guard ? *files.guard : *own, *operations, options.keep}, options.force,
                       settings);
    });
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
