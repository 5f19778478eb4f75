// Puts the cleaned session in place of its source once a run completed,
// so that at every instant the source's name holds either the original
// file or the whole cleaned container: the run's container, in hand (never
// read back from the sibling it wrote), is written to a new
// temporary file beside the source through SafeReplace and flushed to the
// disk, the original gets a second name, FILE.bak (a hard link, or a new
// file made exclusively where the file system has none), and the temporary
// is then renamed over the source.
// The three sibling files of the run go last.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ReplaceOperations.h"
#include "platform/SafeReplace.h"

namespace nettoyer::cli {

class InPlaceReplace {
public:
    // Replaces the file `source` through `operations`, which must outlive
    // the object; the temporary's names come from `names`.
    InPlaceReplace(ReplaceOperations& operations, std::u16string source,
                   SafeReplace::NameSource names = SafeReplace::random_names());

    // Why the source may not be replaced, to be asked before its run:
    // something already has the backup's name (a directory, a link, even a
    // dangling one, a file with other bytes than the source), or the source
    // is a symbolic link, whose replacement would put a file where the link
    // was. Nothing when it may. A FILE.bak that holds the very bytes of the
    // source (left by a run that ended between its backup and its rename)
    // carries nothing the source lacks: it is then replaced by the backup
    // this run makes. Raises the platform's error when a name cannot be
    // examined or read.
    std::optional<std::string> refusal();

    // Whether refusal() found a FILE.bak identical to the source, which
    // run() replaces.
    bool replaces_stale_backup() const { return stale_backup_; }

    // Replaces the source with `cleaned`, the container the run packed, as
    // the header describes, then removes the three siblings. Raises
    // CommandFailure with a message that says what failed and what the
    // source then holds:
    // - until the rename, this run has not replaced the source (another
    //   may have); the temporary and a backup this call made are removed (a
    //   FILE.bak that appeared since refusal() is left alone), the siblings
    //   stay;
    // - after it, the source holds the cleaned container and FILE.bak the
    //   original; a failure to flush the folder or to remove a sibling
    //   leaves the siblings not yet removed.
    void run(std::string_view cleaned);

    const std::u16string& source() const { return source_; }
    std::u16string backup() const { return source_ + u".bak"; }

private:
    // Makes FILE.bak a second name of the source, or a flushed copy of it
    // made exclusively; the name goes into `made` once this call created it.
    void keep_backup(std::vector<std::u16string>& made);
    // Removes the files in `made`, last first; answers what could not be
    // removed, as text to add to the failure's message.
    std::string undo(const std::vector<std::u16string>& made);
    void remove_siblings();

    ReplaceOperations& operations_;
    SafeReplace replace_;
    std::u16string source_;
    bool stale_backup_ = false;
};

}  // namespace nettoyer::cli
