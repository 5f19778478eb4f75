#include "cli/sessions/SessionTargets.h"

#include <map>
#include <utility>

#include "cli/CommandErrors.h"
#include "cli/commandline/EachFile.h"
#include "cli/commandline/FileNames.h"
#include "cli/reports/Messages.h"
#include "platform/FileSystem.h"
#include "platform/ShownText.h"
#include "platform/tool/StandardStreams.h"
#include "profile/PathJoin.h"
#include "profile/SessionFiles.h"

namespace nettoyer::cli {
namespace {

// The FILEs of the words, those a command of `choice` may take.
const std::vector<std::string>& files_of(const TargetWords& words, const TargetChoice& choice) {
    if (choice.one_file) static_cast<void>(single_file(words.files));
    const std::vector<std::string>& files = some_files(words.files);
    if (choice.no_standard_input.empty()) return files;
    for (const std::string& word : files) {
        if (word == kStandardStream) throw UsageError("-: " + std::string(choice.no_standard_input));
    }
    return files;
}

// Refuses the session at `path`, named `name`, when another file beside it
// keeps its pinned tabs (Zen's), which nettoyer does not read.
void refuse_companion(const std::string& name, const std::u16string& path) {
    const std::optional<std::u16string> companion = profile::companion_session(path);
    if (!companion) return;
    throw CommandFailure(name + ": " + shown_path(*companion) + " beside it holds Zen's pinned tabs, which nettoyer " +
                         "does not read, so a clean of the session alone would lose them; nothing done");
}

// Raises `why` for a profile without a file to work on: NothingToClean
// when nothing stands at any name the browser reads a session from (it
// has not run there yet), CommandFailure otherwise.
[[noreturn]] void nothing_to_work_on(const profile::Profile& profile, const std::string& why) {
    if (profile::holds_no_session_file(profile.folder)) throw NothingToClean(why);
    throw CommandFailure(why);
}

// A target of the profile's at `path`, held by the profile's guard.
SessionTarget profile_target(const std::u16string& path, const InPlaceGuard* guard) {
    SessionTarget target;
    target.guard = guard;
    target.path = path;
    target.word = name_of(path);
    target.shown = shown_name(target.word);
    return target;
}

}  // namespace

SessionTargets SessionTargets::of_words(OwnerIdentities& identities, const TargetWords& words,
                                        const TargetChoice& choice) {
    SessionTargets targets(identities, choice);
    if (!words.profile) {
        targets.files_ = files_of(words, choice);
        return targets;
    }
    targets.named_ = select_profile(identities, *words.profile, words.browser);
    targets.take_profile(*targets.named_);
    return targets;
}

SessionTargets SessionTargets::of_profile(OwnerIdentities& identities, const SelectedProfile& selected,
                                          const TargetChoice& choice) {
    SessionTargets targets(identities, choice);
    targets.take_profile(selected);
    return targets;
}

// The run's lock is taken (another clean at work on the profile is waited
// for a while), and under Hold::RunLockAndProfile the profile is held from here
// on, its lock's state the hold's to tell. A clean beside the file asks
// the lock again once the run's lock is held: another clean's hold of the
// profile, which it lets go before its run's lock, is no browser's; a
// browser holding it would write its session again. A stale lock is what
// a browser leaves when it quits normally, so it is passed, and said only
// under -v.
void SessionTargets::take_profile(const SelectedProfile& selected) {
    const std::string heading = profile_heading(selected.profile);
    profile::ProfileLock lock = selected.lock;
    if (choice_.refuse_companion) {
        refuse_companion(heading, profile::join_path(selected.profile.folder, u"sessionstore.jsonlz4"));
    }
    if (choice_.hold) profile_guard_ = InPlaceGuard::for_profile(heading, selected.profile.folder, *choice_.hold);
    if (choice_.hold == InPlaceGuard::Hold::RunLock) {
        lock = profile::profile_lock(selected.profile.folder);
        if (lock.state == profile::LockState::Held) {
            throw NothingToClean(heading + " is in use by a browser: " + lock.description +
                                 "; quit it first; nothing done");
        }
    }
    if (!choice_.every_session_file) return take_next_file(selected, lock);
    const std::vector<profile::SessionFile> files = profile::session_files(selected.profile.folder);
    if (files.empty()) nothing_to_work_on(selected.profile, heading + " holds no session file; nothing done");
    for (const profile::SessionFile& file : files) {
        profile_targets_.push_back(profile_target(file.path, profile_guard_.get()));
    }
    if (!choice_.hold) return;
    report(profile_heading(selected.profile, HeadingAt::LineStart) + ": every session file\n");
    report_stale_lock(lock);
}

// The file the browser reads next, each candidate read as the browser
// would read it; the reading of the one chosen goes with its target.
void SessionTargets::take_next_file(const SelectedProfile& selected, const profile::ProfileLock& lock) {
    std::map<std::u16string, SessionSource> sources;
    const profile::NextSession next =
        profile::next_session(selected.profile.folder, [&](const std::u16string& path) {
            SessionReading reading = read_session(path, choice_.run);
            if (reading.source) sources.insert_or_assign(path, std::move(*reading.source));
            return browser_problem(reading);
        });
    const std::string heading = profile_heading(selected.profile);
    const bool reader = !choice_.hold;
    if (!next.file) {
        nothing_to_work_on(selected.profile, heading + ": " + next.reason + (reader ? "" : "; nothing done"));
    }
    SessionTarget target = profile_target(next.file->path, profile_guard_.get());
    if (const auto found = sources.find(next.file->path); found != sources.end()) {
        target.source = std::move(found->second);
    }
    profile_targets_.push_back(std::move(target));
    std::string lines = next_session_lines(selected.profile, next);
    if (!reader) {
        report(lines);
        return report_stale_lock(lock);
    }
    if (lock.state == profile::LockState::Held) {
        lines += "  in use by a browser (" + lock.description + "), which writes its session again\n";
    }
    if (choice_.quiet) return;
    write_standard_output(lines);
    report_stale_lock(lock);
}

// A FILE is worked on with the rights of its folder's owner; a name that
// is no file gets no lock beside it: its work says why it cannot be
// touched, changing nothing.
SessionTarget SessionTargets::file_target(const std::string& word) {
    SessionTarget target;
    target.word = word;
    target.shown = shown_name(word);
    if (word == kStandardStream) return target;
    target.path = to_path(word);
    target.owner_identity = identities_.work_as_owner(folder_holding(target.path));
    if (!choice_.hold || !file_exists(target.path)) return target;
    if (choice_.refuse_companion) refuse_companion(target.shown, target.path);
    target.own_guard = InPlaceGuard::for_file(target.shown, target.path, *choice_.hold);
    target.guard = target.own_guard.get();
    return target;
}

RunOutcome run_on(SessionTarget& target, const RunSettings& settings) {
    if (!target.source) return clean_moz_file(target.path, settings);
    SessionSource source = std::move(*target.source);
    target.source.reset();
    return clean_session_source(target.path, std::move(source), settings);
}

int SessionTargets::for_each(const std::function<void(SessionTarget& target)>& work) {
    if (files_.empty()) return for_each_file(profile_targets_, work);
    return for_each_file(files_, [&](const std::string& word) {
        SessionTarget target = file_target(word);
        work(target);
    });
}

}  // namespace nettoyer::cli
