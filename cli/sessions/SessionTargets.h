// The one way from a command's words to the session files it works on,
// its targets: the FILEs it names, or the files of the profile
// --profile NAME|DIR (with --browser) names. For the hold the command
// chooses, each target comes with the owner's identity it is worked on
// with (OwnerIdentity.h), the guard that holds it (InPlaceGuard.h), its
// path and shown name, and, for the file a profile's browser reads next,
// the reading that chose it, to hand to the run so that the file is read
// once. A command chooses its hold and writes only its work on a target.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/sessions/InPlaceGuard.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/ProfileSelection.h"
#include "session/CleaningRun.h"

namespace nettoyer::cli {

// The words of a command that name its session files.
struct TargetWords {
    const std::vector<std::string>& files;        // FILE...
    const std::optional<std::string>& profile;   // --profile NAME|DIR
    const std::optional<std::string>& browser;   // --browser NAME
};

// How a command takes its targets.
struct TargetChoice {
    // What holds the targets while the command works on them: none for a
    // reader, which a browser on the profile keeps from nothing; the run's
    // lock for a clean beside the file, while no browser holds the
    // profile; and the profile as well for whatever replaces a session
    // file.
    std::optional<InPlaceGuard::Hold> hold;
    // A profile's targets: every session file, or the one the browser
    // reads next.
    bool every_session_file = false;
    // The settings of the run that takes the profile's next file, so that
    // the reading that chooses it parses it as that run does.
    RunSettings run;
    // Why a FILE of "-" is refused ("-: " opens it); empty when "-" is
    // standard input.
    std::string_view no_standard_input;
    // A session whose pinned tabs another file keeps (Zen's) is refused
    // before any lock is taken: a clean of the session alone would lose
    // them.
    bool refuse_companion = false;
    bool one_file = false;  // exactly one FILE
    bool quiet = false;     // a reader's JSON output: nothing said of the profile on standard output
};

struct SessionTarget {
    std::unique_ptr<AssumedUser> owner_identity;  // a FILE's own; let go last
    std::unique_ptr<InPlaceGuard> own_guard;      // a FILE's own
    // What holds the target: none for a reader, nor for a FILE that
    // names no file, which no run can touch.
    const InPlaceGuard* guard = nullptr;
    std::u16string path;
    std::string word;   // the file's name as the command line gives it ("-" for standard input)
    std::string shown;  // as messages show it
    // The reading that chose the profile's next file, to hand to its run.
    std::optional<SessionSource> source;
};

// The run of the clean with `settings` on `target`: of the reading that
// chose it, handed on, or of its file, read now.
RunOutcome run_on(SessionTarget& target, const RunSettings& settings);

class SessionTargets {
public:
    // The targets `words` name, taken as `choice` says. A profile is
    // chosen, held and its files found here, before any work (a FILE's
    // identity and guard are taken in its own frame). Raises UsageError
    // for words that do not fit (no FILE, two to a one-file command, a
    // refused "-"), CommandFailure while a browser holds a profile the
    // hold must keep it off, or when it has no file to work on, and as
    // select_profile and InPlaceGuard::for_profile.
    static SessionTargets of_words(OwnerIdentities& identities, const TargetWords& words, const TargetChoice& choice);

    // The targets of the profile `selected`, as of_words takes a profile.
    static SessionTargets of_profile(OwnerIdentities& identities, const SelectedProfile& selected,
                                     const TargetChoice& choice);

    // Runs `work` on each target in its own frame (for_each_file): one
    // that fails gets its line and the next is tried. Answers the exit
    // status.
    int for_each(const std::function<void(SessionTarget& target)>& work);

private:
    SessionTargets(OwnerIdentities& identities, const TargetChoice& choice) : identities_(identities), choice_(choice) {}
    void take_profile(const SelectedProfile& selected);
    void take_next_file(const SelectedProfile& selected, const profile::ProfileLock& lock);
    SessionTarget file_target(const std::string& word);

    OwnerIdentities& identities_;
    TargetChoice choice_;
    std::optional<SelectedProfile> named_;  // the profile the words named, held while the targets are
    std::unique_ptr<InPlaceGuard> profile_guard_;
    std::vector<std::string> files_;
    std::vector<SessionTarget> profile_targets_;
};

}  // namespace nettoyer::cli
