// Puts the cleaned session in place of its source once a run completed,
// so that at every instant the original is whole under the source's name
// or under FILE.bak: the run's container, in hand (never read back from
// the sibling it wrote), is written to a new temporary beside the source
// through SafeReplace and flushed; the source gets a second
// name, a temporary too (a hard link, or a flushed copy where the file
// system has none), which is renamed over FILE.bak; only then is the first
// temporary renamed over the source. FILE.bak is thus always the state
// before the latest clean: an earlier one is replaced, or with the
// numbered scheme first moved to FILE.bak.N, N one more than the highest
// number there (so FILE.bak.1 is the oldest). The three sibling files of
// the run go last. Every question the replace asks of the file system
// goes through its ReplaceOperations, as its every change does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commandline/CommandOptions.h"
#include "platform/ReplaceOperations.h"
#include "platform/SafeReplace.h"

namespace nettoyer::cli {

// What became of a FILE.bak that stood before the run.
struct EarlierBackup {
    std::int64_t modified = 0;                // its last write, seconds since 1970-01-01 UTC
    bool same_bytes = false;                  // it held the very bytes of the source
    std::optional<std::u16string> kept_as;    // its numbered name, when it was kept
};

class InPlaceReplace {
public:
    // Why the replacement must stop, asked once more just before the first
    // name that stood before the run is changed; nothing when it may go on.
    using Check = std::function<std::optional<std::string>()>;

    // Replaces the file `source` through `operations`, which must outlive
    // the object; the temporary's names come from `names`.
    InPlaceReplace(ReplaceOperations& operations, std::u16string source, BackupScheme scheme = BackupScheme::Single,
                   SafeReplace::NameSource names = SafeReplace::random_names());

    // Why the source may not be replaced, to be asked before its run: the
    // source is a symbolic link, whose replacement would put a file where
    // the link was, or FILE.bak is something else than a regular file (a
    // folder, a link, even a dangling one, a FIFO), which is never
    // replaced. Nothing when it may. Raises the platform's error when a
    // name cannot be examined.
    std::optional<std::string> refusal();

    // Replaces the source with `cleaned`, the container the run packed, as
    // the header describes, then removes the three siblings; `check`,
    // when given, is asked before FILE.bak or the source changes. Answers
    // what became of an earlier FILE.bak (compared with the source in
    // blocks, never read whole), nothing when there was none. Raises
    // CommandFailure with a message that says what failed and what the
    // source then holds:
    // - until the rename over the source, this run has not replaced it;
    //   the temporaries are removed and an earlier FILE.bak moved to its
    //   numbered name is moved back, unless FILE.bak already took the
    //   source's bytes; the siblings stay;
    // - after it, the source holds the cleaned container and FILE.bak the
    //   original; a failure to flush the folder or to remove a sibling
    //   leaves the siblings not yet removed.
    std::optional<EarlierBackup> run(std::string_view cleaned, const Check& check = {});

    // Removes the three siblings of a run whose source stays as it is.
    // Raises the platform's error when one cannot be removed.
    void remove_siblings();

    const std::u16string& source() const { return source_; }
    // FILE.bak, or the profile's sessionstore-backups/NAME.bak
    // (BackupPlace.h).
    const std::u16string& backup() const { return backup_; }

private:
    // The earlier FILE.bak, nothing when there is none.
    std::optional<EarlierBackup> earlier_backup();
    // The steps of run: what is made beside the source (answering the
    // earlier FILE.bak), the renames that put it in place, and the
    // clean-up afterwards (raising CommandFailure that says what the
    // source holds).
    std::optional<EarlierBackup> stage(std::string_view cleaned);
    void commit(const std::optional<EarlierBackup>& earlier);
    void tidy();
    // Undoes what a failed run did, last first; answers what could not be
    // undone, as text to add to the failure's message.
    std::string undo();

    ReplaceOperations& operations_;
    SafeReplace replace_;
    std::u16string source_;
    std::u16string backup_;
    BackupScheme scheme_;
    std::vector<std::u16string> made_;                             // temporaries to remove on failure
    std::optional<std::pair<std::u16string, std::u16string>> moved_;  // (from, to) to move back on failure
};

}  // namespace nettoyer::cli
