// A clean's work on one of its targets (SessionTargets.h), which `clean`
// runs on each and `start` on the file its browser reads next: the run,
// its report, and in place the replace of the source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "cli/commandline/CommandOptions.h"
#include "cli/sessions/SessionTargets.h"
#include "platform/ReplaceOperations.h"
#include "session/CleaningRun.h"

namespace nettoyer::cli {

// How a clean works on each target.
struct CleanWork {
    RunSettings settings;
    // In place: what replaces the source; none for a clean beside it.
    std::unique_ptr<ReplaceOperations> operations;
    BackupScheme backup = BackupScheme::Single;
    bool force = false;  // replace a source that is no mozLz4 file
    std::optional<std::uint64_t> keep;  // the numbered backups kept in all; every one when none

    // An in-place clean of any text up to `max_text`, keeping the earlier
    // backup as `backup` says.
    static CleanWork in_place(std::size_t max_text, BackupScheme backup);
    // The clean `options` say, in place or beside the file.
    static CleanWork of(const CleanOptions& options);

    InPlaceGuard::Hold hold() const {
        return operations ? InPlaceGuard::Hold::RunLockAndProfile : InPlaceGuard::Hold::RunLock;
    }
};

// Cleans `target` as `work` says, saying how it went on standard output,
// and answers the completed run's outcome. A FILE's clean beside it warns
// first when a browser holds the profile it lies in. Raises
// CommandFailure with the one line of a run that did not complete, or of
// a replace that failed or was refused, and the library's errors.
RunOutcome clean_target(SessionTarget& target, const CleanWork& work);

}  // namespace nettoyer::cli
