// Puts the cleaned session in place of its source once a run completed,
// so that at every instant the source's name holds either the original
// file or the whole cleaned container: the container is written to a new
// temporary file beside the source and flushed to the disk, the original
// gets a second name, FILE.bak (a hard link, or a copy where the file
// system has none), and the temporary is then renamed over the source.
// The three sibling files of the run go last.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/ReplaceOperations.h"

namespace nettoyer::cli {

class InPlaceReplace {
public:
    // The characters that follow FILE + ".nettoyer-" in a temporary's name,
    // one call per name tried.
    using NameSource = std::function<std::string()>;
    // How many names are tried before the replacement gives up.
    static constexpr int kNameAttempts = 16;

    // Six random lower-case letters and digits per call.
    static NameSource random_names();

    // Replaces the file `source` through `operations`, which must outlive
    // the object.
    InPlaceReplace(ReplaceOperations& operations, std::u16string source, NameSource names = random_names());

    // Why the source may not be replaced, to be asked before its run:
    // something already has the backup's name (a file, a directory, a link,
    // even a dangling one), or the source is a symbolic link, whose
    // replacement would put a file where the link was. Nothing when it may.
    // Raises nothing.
    std::optional<std::string> refusal() const;

    // Replaces the source with the run's packed sibling (FILE.compress.txt)
    // as the header describes, then removes the three siblings. Raises
    // CommandFailure with a message that says what failed and what the
    // source then holds:
    // - until the rename, the source is unchanged; the temporary and a
    //   backup this call made are removed (a FILE.bak that appeared since
    //   refusal() is left alone), the siblings stay;
    // - after it, the source holds the cleaned container and FILE.bak the
    //   original; a failure to flush the folder or to remove a sibling
    //   leaves the siblings not yet removed.
    void run();

    const std::u16string& source() const { return source_; }
    std::u16string backup() const { return source_ + u".bak"; }

private:
    struct Temporary {
        std::u16string name;
        std::unique_ptr<NewFile> file;
    };

    // Creates a new file named FILE.nettoyer-XXXXXX, trying kNameAttempts
    // names. Raises when none is free or creation fails.
    Temporary create_temporary();
    // Writes `bytes` to a new temporary and flushes it; its name goes into
    // `made` as soon as it exists. Answers the name.
    std::u16string write_temporary(const std::string& bytes, std::vector<std::u16string>& made);
    // Makes FILE.bak a second name of the source, or a flushed copy of it;
    // the name goes into `made` once this call created it.
    void keep_backup(std::vector<std::u16string>& made);
    // Removes the files in `made`, last first; answers what could not be
    // removed, as text to add to the failure's message.
    std::string undo(const std::vector<std::u16string>& made);
    void remove_siblings();

    ReplaceOperations& operations_;
    std::u16string source_;
    NameSource names_;
};

}  // namespace nettoyer::cli
