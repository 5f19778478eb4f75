// The part of the file-system layer that is the same on every platform:
// whole-file reads and writes through FileStream, and the replacement of a
// file through a temporary one.
#include "platform/FileSystem.h"

#include <memory>

#include "platform/FileStream.h"
#include "platform/SafeReplace.h"
#include "platform/TextConversion.h"
#include "platform/internal/FileSystemPrimitives.h"

namespace nettoyer {
namespace {

// Reads from the position to the end. The size known at open is only a
// first guess, as the file may grow while it is read; one byte more than
// it lets a file that did not grow be read without a second allocation:
// the short read ends the loop.
std::string read_to_end(FileStream& file) {
    constexpr std::size_t kChunk = 64 * 1024;
    std::string bytes(static_cast<std::size_t>(file.Size()) + 1, '\0');
    std::size_t filled = file.Read(bytes.data(), bytes.size());
    while (filled == bytes.size()) {
        bytes.resize(filled + kChunk);
        filled += file.Read(bytes.data() + filled, kChunk);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

std::string file_error_text(std::string_view verb, std::u16string_view path, std::string_view reason) {
    return "Cannot " + std::string(verb) + " file \"" + shown_path(path) + "\": " + std::string(reason);
}

ByteBuffer read_whole_file(const std::u16string& path) {
    const std::unique_ptr<FileStream> file = FileStream::open_read(path);
    return ByteBuffer(read_to_end(*file));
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
