// The part of the file-system layer that is the same on every platform:
// whole-file reads through FileStream, and the replacement of a
// file through a temporary one.
#include "platform/FileSystem.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/BoundedRead.h"
#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/SafeReplace.h"
#include "platform/ShownText.h"
#include "platform/internal/FileSystemPrimitives.h"

namespace nettoyer {
namespace {

// The file from its position to its end, bounded by `limit`. The size
// known at open is only a first guess, as the file may grow while it is
// read (and a device says 0).
std::optional<std::string> read_to_end(FileStream& file, const ReadLimit& limit, const std::u16string& path) {
    const auto expected_size = static_cast<std::size_t>(std::max<std::int64_t>(file.Size(), 0));
    return read_bounded([&file](char* into, std::size_t count) { return file.Read(into, count); }, expected_size,
                        limit, shown_path(path));
}

std::optional<ByteBuffer> read_at_most(FileStream& file, const ReadLimit& limit, const std::u16string& path) {
    std::optional<std::string> bytes = read_to_end(file, limit, path);
    if (!bytes) return std::nullopt;
    return ByteBuffer(std::move(*bytes));
}

const ReadLimit kUnlimited{std::numeric_limits<std::size_t>::max() - 1};

}  // namespace

std::string path_error_text(std::string_view action, std::u16string_view path, std::string_view reason) {
    return "Cannot " + std::string(action) + " \"" + shown_path(path) + "\": " + std::string(reason);
}

std::string file_error_text(std::string_view verb, std::u16string_view path, std::string_view reason) {
    return path_error_text(std::string(verb) + " file", path, reason);
}

FileError::FileError(std::string_view verb, std::u16string_view path, std::string_view reason)
    : Error(file_error_text(verb, path, reason)),
      subject_(shown_path(path)),
      cause_(verb == "open" || verb == "read" ? std::string(reason)
                                              : "cannot " + std::string(verb) + ": " + std::string(reason)),
      reason_(reason) {}

ByteBuffer read_whole_file(const std::u16string& path, FileStream::Sharing sharing) {
    const std::unique_ptr<FileStream> file = FileStream::open_read(path, sharing);
    return ByteBuffer(*read_to_end(*file, kUnlimited, path));
}

std::optional<ByteBuffer> read_file_at_most(const std::u16string& path, const ReadLimit& limit,
                                            FileStream::Sharing sharing) {
    return read_at_most(*FileStream::open_read(path, sharing), limit, path);
}

namespace {

BoundedFile read_open_file(FileStream& file, const ReadLimit& limit, const std::u16string& path) {
    const std::uint32_t permissions = file.permissions();
    return {read_at_most(file, limit, path), permissions};
}

}  // namespace

BoundedFile read_file_bounded(const std::u16string& path, const ReadLimit& limit, FileStream::Sharing sharing) {
    return read_open_file(*FileStream::open_read(path, sharing), limit, path);
}

std::optional<ByteBuffer> read_regular_file_at_most(const std::u16string& path, const ReadLimit& limit,
                                                    FileStream::Links links, FileStream::Sharing sharing) {
    return read_at_most(*FileStream::open_read_regular(path, links, sharing), limit, path);
}

BoundedFile read_regular_file_bounded(const std::u16string& path, const ReadLimit& limit,
                                      FileStream::Sharing sharing) {
    return read_open_file(*FileStream::open_read_regular(path, FileStream::Links::NotFollowed, sharing), limit, path);
}

ByteBuffer read_regular_file(const std::u16string& path) {
    const std::unique_ptr<FileStream> file = FileStream::open_read_regular(path);
    return ByteBuffer(*read_to_end(*file, kUnlimited, path));
}

// Sizes that differ settle it without a read; a file that grows meanwhile
// is caught by the block that differs. Only an in-place replace asks,
// under the tool's locks, so no reader's lock keeps either file off.
bool same_bytes(const std::u16string& file, const std::u16string& other) {
    constexpr FileStream::Sharing kSharing = FileStream::Sharing::Everyone;
    const std::unique_ptr<FileStream> copy =
        FileStream::open_read_regular(other, FileStream::Links::NotFollowed, kSharing);
    if (same_file(file, other)) return true;
    const std::unique_ptr<FileStream> source = FileStream::open_read(file, kSharing);
    if (source->Size() != copy->Size()) return false;
    constexpr std::size_t kBlock = 64 * 1024;
    std::string ours(kBlock, '\0');
    std::string theirs(kBlock, '\0');
    for (std::int64_t left = source->Size(); left > 0;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, kBlock));
        const std::size_t got = source->Read(ours.data(), wanted);
        if (got == 0 || copy->Read(theirs.data(), got) != got || ours.compare(0, got, theirs, 0, got) != 0) {
            return false;
        }
        left -= static_cast<std::int64_t>(got);
    }
    return true;
}

void replace_file(const std::u16string& path, std::string_view bytes, const FileModel& model) {
    const std::unique_ptr<ReplaceOperations> operations = system_replace_operations();
    SafeReplace(*operations).replace(path, bytes, model);
}

}  // namespace nettoyer
