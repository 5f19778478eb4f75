// Takes a clean back: the backup a clean in place left (FILE.bak, or
// FILE.bak.N of the numbered scheme) becomes FILE again, and what FILE
// held becomes that backup, so that a second restore undoes the first.
// The two names are swapped in one step where the system can; elsewhere
// FILE first gets a second name, the next numbered backup FILE.bak.N (a
// hard link, or a flushed copy, made as a temporary and renamed to that
// name once whole), the backup is renamed over FILE, and that
// second name over the backup's, so that both states stay whole under a
// name no clean-up takes at every instant, whenever the process is
// stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ReplaceOperations.h"
#include "platform/SafeReplace.h"

namespace nettoyer::cli {

class SessionRestore {
public:
    // Why the swap must stop, asked once more just before a name changes;
    // nothing when it may go on.
    using Check = std::function<std::optional<std::string>()>;

    // Restores the file `file` from FILE.bak, or from FILE.bak.N for a
    // `from` of N, through `operations`, which must outlive the object.
    SessionRestore(ReplaceOperations& operations, std::u16string file, std::optional<std::uint64_t> from = {});

    // Why nothing can be restored, as the end of a message that follows
    // the file's name: no backup there ("nothing to restore"), or FILE or
    // its backup is no regular file (a symbolic link, even a dangling one,
    // a folder, a FIFO or device), which is never moved. Nothing when
    // the restore may go on. Raises FileOpenError when a name cannot be
    // examined.
    std::optional<std::string> refusal();

    // Swaps FILE and its backup, as the header describes, once refusal()
    // and `check` (when given) have nothing against it, then puts the
    // folder's entries on the disk. Raises CommandFailure, with a message
    // that says what failed and where each state then is: until the
    // backup is renamed over FILE nothing has changed (a second name made
    // is removed again).
    void run(const Check& check = {});

    const std::u16string& file() const { return file_; }
    const std::u16string& backup() const { return backup_; }

private:
    // The swap by renames, for a system that cannot swap two names.
    void swap_by_renames();
    // Gives what FILE holds the further name `held`, through a temporary.
    // Answers false, leaving nothing, when `held` is taken; raises the
    // errors of the steps, the temporary removed.
    bool keep_as(const std::u16string& held);

    ReplaceOperations& operations_;
    SafeReplace replace_;
    std::u16string file_;
    std::u16string backup_;
};

}  // namespace nettoyer::cli
