// The one way the library and the tool write a file: its bytes go into a
// new temporary file in the target's folder, created exclusively (nothing
// already at a name is ever opened, so a link, hard link, FIFO or device
// planted there leads nowhere), written whole and flushed, and the
// temporary is then renamed over the target. The name is replaced, never
// written through, and at every moment it names either what it named
// before or a file that holds all of the bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ReplaceOperations.h"

namespace nettoyer {

// A temporary written whole whose flush has begun and may not have ended:
// it is kept open until SafeReplace::settle ends the flush and renames it.
struct StagedTemporary {
    std::u16string name;
    std::unique_ptr<NewFile> file;
};

class SafeReplace {
public:
    // The characters that follow ".nettoyer-" in a temporary's name, one
    // call per name tried.
    using NameSource = std::function<std::string()>;
    // How many names are tried before a temporary is given up.
    static constexpr int kNameAttempts = 16;

    // This process's number and six random lower-case letters and digits
    // per call, as temporary_name_part gives them, so that a temporary says
    // whose it is.
    static NameSource random_names();

    // Works through `operations`, which must outlive the object.
    explicit SafeReplace(ReplaceOperations& operations, NameSource names = random_names());

    // Creates the file `path` exclusively, taking what `model` says,
    // holding `bytes`, flushed: written to a temporary beside it, which
    // only then takes the name. Answers false, creating nothing, when the
    // name is taken. When a step fails the temporary is removed again and
    // the error passes on.
    bool write_new(const std::u16string& path, std::string_view bytes, const FileModel& model);

    // The temporaries below stay registered (TemporaryRegistry.h) until
    // the operations rename or remove them.
    // A new temporary beside `target`, named ".nettoyer-" and a name from
    // the source (short, so that a long target name gets no longer),
    // holding `bytes`, flushed. Answers its name. Raises FileCreateError
    // when kNameAttempts names were all taken, else as write_new.
    std::u16string write_temporary(const std::u16string& target, std::string_view bytes,
                                   const FileModel& model);

    // As write_temporary, but the flush is only started (NewFile::
    // start_flush), so that the work that follows overlaps it.
    StagedTemporary stage_temporary(const std::u16string& target, std::string_view bytes, const FileModel& model);

    // Ends the flush of `staged` and only then renames it over `target`,
    // so that after a crash the name holds its old bytes or all of the new
    // ones. Raises the errors of the steps; the temporary is removed and
    // `target` is as it was.
    void settle(StagedTemporary staged, const std::u16string& target);
    // The two halves of settle, for a caller that ends several flushes
    // before it renames any: end_flush waits for the flush and closes the
    // file (when it raises, the temporary is removed); rename_flushed then
    // renames it (when it raises, the temporary is removed).
    void end_flush(StagedTemporary& staged);
    void rename_flushed(const StagedTemporary& staged, const std::u16string& target);

    // A new temporary beside the file `existing` that is a second name of
    // it (a hard link), or, where the file system has none, a flushed copy
    // of it with its owner and permissions. Answers its name. Raises
    // FileCreateError when kNameAttempts names were all taken, else the
    // errors of the link or the copy.
    std::u16string second_name(const std::u16string& existing);

    // write_temporary, then the rename over `target`. Raises the errors of
    // the steps; the temporary is removed and `target` is as it was.
    void replace(const std::u16string& target, std::string_view bytes, const FileModel& model = {});

private:
    // Creates `path` exclusively, registered as a temporary
    // (TemporaryRegistry.h), and writes `bytes`, leaving it open; none when
    // the name is taken. When writing fails the file is removed again and
    // the error passes on.
    std::unique_ptr<NewFile> create_written(const std::u16string& path, std::string_view bytes, const FileModel& model);
    // create_written, then the flush, leaving the file registered as a
    // temporary still to be renamed; false when the name is taken.
    bool write_registered(const std::u16string& path, std::string_view bytes, const FileModel& model);
    // The name of the next temporary to try beside `target`.
    std::u16string temporary_name(const std::u16string& target);
    [[noreturn]] static void all_names_taken(const std::u16string& target);

    ReplaceOperations& operations_;
    NameSource names_;
};

}  // namespace nettoyer
