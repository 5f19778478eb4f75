#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <atomic>
#include <new>

#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/PosixSupport.h"

namespace nettoyer {
namespace {

// The attributes of the file `path` names, links followed; nothing when
// the query fails or the path has no system form.
std::optional<struct stat> file_attributes(const std::u16string& path) noexcept {
    try {
        const std::optional<std::string> native = posix::native_path(path);
        struct stat info {};
        if (!native || ::stat(native->c_str(), &info) != 0) return std::nullopt;
        return info;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Reads from the position to the end. The size known at open is only a
// first guess: the file may grow while it is read.
std::string read_to_end(FileStream& file) {
    constexpr std::size_t kChunk = 64 * 1024;
    // One byte more than the known size, so that a file that did not grow
    // is read without a second allocation: the short read ends the loop.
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
// process and unlikely to meet another process's.
std::u16string temporary_sibling(const std::u16string& path) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.find_last_of(u'/');
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
    const std::string name = ".nettoyer-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".partial";
    return folder + std::u16string(name.begin(), name.end());
}

}  // namespace

bool file_exists(const std::u16string& path) noexcept {
    const std::optional<struct stat> info = file_attributes(path);
    return info && S_ISREG(info->st_mode);
}

std::optional<std::int64_t> file_size(const std::u16string& path) noexcept {
    const std::optional<struct stat> info = file_attributes(path);
    if (!info) return std::nullopt;
    return info->st_size;
}

void delete_file(const std::u16string& path) noexcept {
    try {
        if (const std::optional<std::string> native = posix::native_path(path)) ::unlink(native->c_str());
    } catch (const std::bad_alloc&) {
        // The outcome of a delete is ignored, a failure to attempt it too.
    }
}

ByteBuffer read_whole_file(const std::u16string& path) {
    const std::unique_ptr<FileStream> file = FileStream::OpenRead(path);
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
        const std::optional<std::string> from = posix::native_path(partial);
        const std::optional<std::string> to = posix::native_path(path);
        if (!from || !to) throw FileCreateError("Cannot create file \"" + posix::shown_path(path) + "\": " + posix::error_text(EINVAL));
        if (::rename(from->c_str(), to->c_str()) != 0)
            throw FileCreateError("Cannot create file \"" + posix::shown_path(path) + "\": " + posix::error_text(errno));
    } catch (...) {
        delete_file(partial);
        throw;
    }
}

}  // namespace nettoyer
