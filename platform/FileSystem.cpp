// The part of the file-system layer that is the same on every platform:
// whole-file reads and writes through FileStream, and the replacement of a
// file through a temporary one.
#include "platform/FileSystem.h"

#include <atomic>
#include <memory>

#include "platform/FileStream.h"
#include "platform/FileSystemPrimitives.h"
#include "platform/TextConversion.h"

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

// A name for a temporary file in the folder of `path`, unique within the
// process and unlikely to meet another process's, and short, so that a
// long target name gets no longer.
std::u16string temporary_sibling(const std::u16string& path) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.find_last_of(kPathSeparators);
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
    const std::string name = ".nettoyer-" + std::to_string(process_id()) + "-" + std::to_string(counter++) + ".partial";
    return folder + std::u16string(name.begin(), name.end());
}

}  // namespace

std::string shown_path(std::u16string_view path) {
    std::string shown;
    for (const char c : utf16_to_utf8(path)) {
        if (c == '\0') {
            shown += "\\0";
        } else {
            shown += c;
        }
    }
    return shown;
}

ByteBuffer read_whole_file(const std::u16string& path) {
    const std::unique_ptr<FileStream> file = FileStream::OpenRead(path);
    return ByteBuffer(read_to_end(*file));
}

ByteBuffer read_regular_file(const std::u16string& path) {
    const std::unique_ptr<FileStream> file = FileStream::OpenReadRegular(path);
    return ByteBuffer(read_to_end(*file));
}

void write_whole_file(const std::u16string& path, const std::string& bytes) {
    const std::unique_ptr<FileStream> file = FileStream::Create(path);
    file->Write(bytes.data(), bytes.size());
}

void replace_file(const std::u16string& path, const std::string& bytes) {
    const std::u16string partial = temporary_sibling(path);
    try {
        write_whole_file(partial, bytes);
        rename_over(partial, path);
    } catch (...) {
        delete_file(partial);
        throw;
    }
}

}  // namespace nettoyer
