// The file-system operations that replacing a file is made of, one per
// step, behind an interface so that a test can make any of them fail.
// Each failure raises FileCreateError or InOutError (nettoyer::Error)
// whose message names the step, the file and the system's reason, e.g.
// "Cannot write file "F": No space left on device".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PathInfo.h"

namespace nettoyer {

// A file that ReplaceOperations::create_new made and holds open for
// writing. Destroying it closes it if flush did not, ignoring any failure.
class NewFile {
public:
    virtual ~NewFile() = default;
    // Appends all of `bytes`. Raises when they do not all go out (a full
    // disk); what did go out stays in the file.
    virtual void write(std::string_view bytes) = 0;
    // Starts putting what was written on the disk without waiting for it,
    // where the system can, so that work done meanwhile overlaps the disk's
    // and the flush after it waits less. Only flush says the bytes are
    // there; this raises nothing, and where the system has no such start
    // it does nothing.
    virtual void start_flush() {}
    // Puts everything written on the disk, then closes the file. Raises when
    // either fails.
    virtual void flush() = 0;
};

// What a new file takes from the file it is made for, so that it is never
// more open than that file: none of it on a system whose files carry no
// owner or permission bits.
struct FileModel {
    FileModel() = default;
    // The model of a file that stands in for `same_as` (may be null).
    FileModel(const std::u16string* same_as) : same_as(same_as) {}  // NOLINT: a path's model reads as the path
    static FileModel at_most(std::uint32_t permissions) {
        FileModel model;
        model.permissions_at_most = permissions;
        return model;
    }

    // The file whose owner, group and permission bits the new file takes
    // (the source an in-place replace puts the cleaned session in place
    // of); none for a file of its own.
    const std::u16string* same_as = nullptr;
    // The widest permission bits a file of its own opens with (the
    // source's, for a file made from the source's bytes); the umask still
    // narrows them.
    std::uint32_t permissions_at_most = 0666;
};

class ReplaceOperations {
public:
    virtual ~ReplaceOperations() = default;

    // The whole contents of the file `path`, shared with everyone
    // (FileStream::Sharing::Everyone): a replace reads only what its
    // caller's locks guard, and no reader's lock may stop it. Raises when
    // it cannot be read.
    virtual std::string read(const std::u16string& path) = 0;
    // Creates the file `path`, which must not exist yet, and opens it for
    // writing. Nothing already at the name is ever opened: a link there,
    // even a dangling one, counts as taken and is not followed. The new
    // file takes what `model` says, from the moment it exists. Answers
    // none, creating nothing, when something (a file, a directory, a link,
    // a FIFO) already has that name; raises for any other failure.
    virtual std::unique_ptr<NewFile> create_new(const std::u16string& path, const FileModel& model) = 0;
    // Gives the file `existing` the further name `link` in the same folder.
    // Answers false, creating nothing, when the file system cannot do that
    // (no hard links there), so that a copy has to serve; raises for any
    // other failure, `link` already existing included.
    virtual bool hard_link(const std::u16string& existing, const std::u16string& link) = 0;
    // Renames the file `from` to `to` in one step, replacing what has the
    // name `to` (a link is replaced, not followed): whoever opens `to`
    // finds either the old file or the new one.
    virtual void rename_over(const std::u16string& from, const std::u16string& to) = 0;
    // Swaps the names `first` and `second` of one folder in one step (links
    // are swapped, not followed): whoever opens either finds one of the two
    // files, never neither. Answers false, changing nothing, where the
    // system or the file system cannot swap two names, so that renames in
    // a careful order have to serve; raises for any other failure.
    virtual bool exchange(const std::u16string& first, const std::u16string& second) = 0;
    // Puts the entries of the folder that holds the file `path` (a rename
    // into it) on the disk. Raises when it cannot.
    virtual void flush_folder(const std::u16string& path) = 0;
    // Removes the file `path`; one that is not there is fine. Raises for any
    // other failure.
    virtual void remove(const std::u16string& path) = 0;
    // What stands at `path`, links not followed. Raises FileOpenError when
    // the name cannot be examined (no right to its folder, too long): it
    // may well be taken.
    enum class Entry { None, SymbolicLink, Other };
    virtual Entry entry(const std::u16string& path) = 0;

    // The questions a replace asks about the names it works with, answered
    // by the system (FileSystem.h, PathInfo.h) unless a test's double says
    // otherwise: what stands at `path`, links not followed (raises
    // nothing); whether two names are one file, or hold the same bytes;
    // the entries of a folder.
    virtual PathInfo info(const std::u16string& path);
    virtual bool same_file(const std::u16string& file, const std::u16string& other);
    virtual bool same_bytes(const std::u16string& file, const std::u16string& other);
    virtual std::vector<std::u16string> list_folder(const std::u16string& folder);
};

// The operations of the system the library runs on.
std::unique_ptr<ReplaceOperations> system_replace_operations();

}  // namespace nettoyer
