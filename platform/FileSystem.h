// The few file-system questions and actions the library needs besides
// opening files. Paths are UTF-16 text, passed to the system unchanged on
// Windows and on POSIX as the bytes they were made from (TextConversion.h,
// name_from_bytes and name_bytes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/BoundedRead.h"
#include "platform/ByteBuffer.h"
#include "platform/FileStream.h"
#include "platform/ReplaceOperations.h"

namespace nettoyer {

// True when `path` names an existing regular file. Symbolic links are
// followed; a directory is not a file; the empty path never exists.
// Raises nothing.
bool file_exists(const std::u16string& path) noexcept;

// The size of the file from its attributes, without opening it; nothing
// when the query fails. Raises nothing.
std::optional<std::int64_t> file_size(const std::u16string& path) noexcept;

// Deletes the file and answers whether it did; a file that cannot be
// deleted (a missing one included) is no error.
bool delete_file(const std::u16string& path) noexcept;

// Opens the file for reading, shared as `sharing` says (with no one by
// default), and reads it whole, from its first byte to its end, into a
// new buffer. Raises FileOpenError when it cannot be opened, InOutError
// when it cannot be read, std::bad_alloc when memory runs out.
ByteBuffer read_whole_file(const std::u16string& path, FileStream::Sharing sharing = FileStream::Sharing::None);

// Reads the file whole as read_whole_file does, opened with
// FileStream::open_read_regular: never through a symbolic link, never a
// FIFO or device. Raises as read_whole_file.
ByteBuffer read_regular_file(const std::u16string& path);

// read_whole_file for a file that may hold more than anyone wants (a
// device, a file that grows without end): read through read_bounded, it
// gives nothing once more than `limit` allows came. With Sharing::Readers
// other readers are not kept off. Raises as read_whole_file does, and what
// `limit.narrow` raises.
std::optional<ByteBuffer> read_file_at_most(const std::u16string& path, const ReadLimit& limit,
                                            FileStream::Sharing sharing = FileStream::Sharing::None);

// A file read as far as a limit allows, and its permission bits as the
// open file had them (not asked again by name, where another file may stand
// by then): what a file made from it may open at most.
struct BoundedFile {
    std::optional<ByteBuffer> bytes;  // nothing once more than the limit came
    std::uint32_t permissions;        // 0666 where the system keeps none
};

// read_file_at_most with the file's permission bits. Raises as
// read_file_at_most does.
BoundedFile read_file_bounded(const std::u16string& path, const ReadLimit& limit,
                              FileStream::Sharing sharing = FileStream::Sharing::None);

// read_file_at_most for a file opened as read_regular_file opens it, or
// with Links::Followed through a symbolic link at the name (still never a
// FIFO or device); with Sharing::Readers other readers are not kept off.
std::optional<ByteBuffer> read_regular_file_at_most(const std::u16string& path, const ReadLimit& limit,
                                                    FileStream::Links links = FileStream::Links::NotFollowed,
                                                    FileStream::Sharing sharing = FileStream::Sharing::None);

// read_regular_file_at_most (never through a link) with the file's
// permission bits, as read_file_bounded gives them.
BoundedFile read_regular_file_bounded(const std::u16string& path, const ReadLimit& limit,
                                      FileStream::Sharing sharing = FileStream::Sharing::None);

// What keeps `path` from naming an existing regular file, in words: the
// system's error text when it cannot be examined ("No such file or
// directory", "Permission denied", "File name too long"), "is a
// directory" or "is not a regular file". Only for a path that
// file_exists answers false for.
std::string why_not_a_file(const std::u16string& path);

// True when the names `file` and `other` are one file (hard links of each
// other, or the same name); links are followed. False when either cannot
// be asked. Raises nothing.
bool same_file(const std::u16string& file, const std::u16string& other) noexcept;

// Whether the regular file `other` holds the very bytes of the file
// `file`: their sizes are compared first, then both are read side by side
// in blocks, never more than `file` holds and never either whole (one file
// under both names is the same bytes without a read). `other`
// is opened as read_regular_file opens, never through a link, FIFO or
// device; both with Sharing::Everyone. Raises FileOpenError or InOutError when either cannot be read.
bool same_bytes(const std::u16string& file, const std::u16string& other);

// How many names (hard links) the file has; nothing when it cannot be
// asked. Raises nothing.
std::optional<std::int64_t> file_link_count(const std::u16string& path) noexcept;

// Puts `bytes` in place of whatever stands at `path`, through SafeReplace:
// a new temporary in the same folder, created exclusively (taking what
// `model` says), written whole, flushed and renamed over `path`. The name is replaced, never written
// through: a link, FIFO or device there is not opened. Raises
// FileCreateError or InOutError (the temporary is then removed and `path`
// is as it was).
void replace_file(const std::u16string& path, std::string_view bytes, const FileModel& model = {});

}  // namespace nettoyer
