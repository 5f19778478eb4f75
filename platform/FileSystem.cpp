// The part of the file-system layer that is the same on every platform:
// whole-file reads and writes through FileStream, and the replacement of a
// file through a temporary one.
#include "platform/FileSystem.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/FileStream.h"
#include "platform/SafeReplace.h"
#include "platform/TextConversion.h"
#include "platform/internal/FileSystemPrimitives.h"

namespace nettoyer {
namespace {

// Reads from the position to the end, or nothing once more than `limit`
// bytes came. The size known at open is only a first guess, as the file
// may grow while it is read (and a device says 0); one byte more than it
// lets a file that did not grow be read without a second allocation: the
// short read ends the loop. The buffer grows by doubling, never past one
// byte over the limit.
std::optional<std::string> read_to_end(FileStream& file, std::size_t limit) {
    constexpr std::size_t kChunk = 64 * 1024;
    const std::size_t ceiling = limit + 1;
    std::string bytes(std::min(static_cast<std::size_t>(file.Size()) + 1, ceiling), '\0');
    std::size_t filled = file.Read(bytes.data(), bytes.size());
    while (filled == bytes.size() && filled < ceiling) {
        bytes.resize(std::min(std::max(filled * 2, filled + kChunk), ceiling));
        filled += file.Read(bytes.data() + filled, bytes.size() - filled);
    }
    if (filled > limit) return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

}  // namespace

std::string file_error_text(std::string_view verb, std::u16string_view path, std::string_view reason) {
    return "Cannot " + std::string(verb) + " file \"" + shown_path(path) + "\": " + std::string(reason);
}

ByteBuffer read_whole_file(const std::u16string& path) {
    const std::unique_ptr<FileStream> file = FileStream::open_read(path);
    return ByteBuffer(*read_to_end(*file, std::numeric_limits<std::size_t>::max() - 1));
}

std::optional<ByteBuffer> read_file_at_most(const std::u16string& path, std::size_t limit) {
    const std::unique_ptr<FileStream> file = FileStream::open_read(path);
    std::optional<std::string> bytes = read_to_end(*file, limit);
    if (!bytes) return std::nullopt;
    return ByteBuffer(std::move(*bytes));
}

ByteBuffer read_regular_file(const std::u16string& path) {
    const std::unique_ptr<FileStream> file = FileStream::open_read_regular(path);
    return ByteBuffer(*read_to_end(*file, std::numeric_limits<std::size_t>::max() - 1));
}

void write_whole_file(const std::u16string& path, const std::string& bytes) {
    const std::unique_ptr<FileStream> file = FileStream::create(path);
    file->Write(bytes.data(), bytes.size());
}

void replace_file(const std::u16string& path, std::string_view bytes) {
    const std::unique_ptr<ReplaceOperations> operations = system_replace_operations();
    SafeReplace(*operations).replace(path, bytes);
}

}  // namespace nettoyer
