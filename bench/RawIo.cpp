/*
 * Moves whole files through plain POSIX calls and converts text to and from mozLz4 containers.
 * RawWrites puts bytes into a temporary and either settles it at once or, for overlapped writes,
 * queues it with a flusher thread until finish() is called. An empty partial name marks a
 * temporary that has been renamed, and a descriptor of -1 marks one already closed, which is how
 * settle() and the destructor know what is left to do.
 */
#include "bench/RawIo.h"

#include <fcntl.h>
#include <lz4.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace nettoyer::bench {
namespace {

// The explicit length keeps the trailing NUL as the eighth byte; a view made from the bare literal
// would stop before it.
constexpr std::string_view kMagic{"mozLz40\0", 8};
constexpr std::size_t kHeaderSize = 12;

// Reads errno, so nothing that may change it can run between the failing call and this one.
[[noreturn]] void raise_errno(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// Owns a descriptor so that every path out of a read or write closes it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string raw_read_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) raise_errno("cannot open", path);
    const Descriptor file(fd);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) raise_errno("cannot stat", path);
    // The size is taken once, so an empty file skips the loop and bytes appended later are not
    // read.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) raise_errno("cannot read", path);
        // A read may return fewer bytes than asked for, so the next one continues at this offset.
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

namespace {

// Writes all of `bytes` to a new temporary beside `path`, left open.
int write_partial(const std::string& partial, std::string_view bytes) {
    // With O_EXCL an existing file of this name makes the open fail instead of being overwritten.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) raise_errno("cannot create", partial);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // close and unlink may change errno, so the write's error is kept across them.
            const int error = errno;
            ::close(fd);
            ::unlink(partial.c_str());
            errno = error;
            raise_errno("cannot write", partial);
        }
        done += static_cast<std::size_t>(put);
    }
    return fd;
}

}  // namespace

RawWrites::~RawWrites() {
    // Joins before closing, because a running flusher still uses the descriptor and writes into
    // its element.
    for (Pending& pending : pending_) {
        if (pending.flusher.joinable()) pending.flusher.join();
        if (pending.fd >= 0) ::close(pending.fd);
        if (!pending.partial.empty()) ::unlink(pending.partial.c_str());
    }
}

void RawWrites::write(const std::string& path, std::string_view bytes) {
    // The queue length keeps overlapped names apart (-0, -1, -2); settled writes leave the queue,
    // so the other kinds reuse -0.
    std::string partial = path + ".raw-" + std::to_string(::getpid()) + "-" + std::to_string(pending_.size());
    // Braced initialisers run left to right, so write_partial reads the name before it is moved
    // from.
    pending_.push_back({write_partial(partial, bytes), std::move(partial), path, {}, 0});
    Pending& pending = pending_.back();
    if (durability_ != Durability::Overlapped) {
        // If this raises, the element stays queued and the destructor cleans it up.
        settle(pending);
        pending_.pop_back();
        return;
    }
    // errno belongs to each thread, so the flusher hands its result over through the element; the
    // descriptor is captured by value.
    pending.flusher = std::thread([fd = pending.fd, error = &pending.error] { *error = ::fsync(fd) == 0 ? 0 : errno; });
}

void RawWrites::finish() {
    // Every flush must have succeeded before the first rename, so a failed one leaves all the
    // target files untouched.
    for (Pending& pending : pending_) {
        pending.flusher.join();
        if (pending.error != 0) {
            errno = pending.error;
            raise_errno("cannot flush", pending.partial);
        }
        ::close(std::exchange(pending.fd, -1));
    }
    for (Pending& pending : pending_) settle(pending);
    pending_.clear();
}

// Flushes the temporary (unless the writes are naive or were flushed
// already) and renames it over its file.
void RawWrites::settle(Pending& pending) {
    // After finish() has flushed and closed an overlapped file its descriptor is -1, and only the
    // rename remains.
    if (pending.fd >= 0) {
        const int error = durability_ == Durability::Unflushed || ::fsync(pending.fd) == 0 ? 0 : errno;
        ::close(std::exchange(pending.fd, -1));
        if (error != 0) {
            errno = error;
            raise_errno("cannot flush", pending.partial);
        }
    }
    if (::rename(pending.partial.c_str(), pending.path.c_str()) != 0) raise_errno("cannot rename over", pending.path);
    // Keeps the destructor from unlinking a name that is no longer ours.
    pending.partial.clear();
}

void raw_write_file(const std::string& path, std::string_view bytes) {
    RawWrites writes(Durability::Flushed);
    // A flushed write is settled before write() returns, so no finish() is needed.
    writes.write(path, bytes);
}

void raw_replace_keeping_backup(const std::string& path, std::string_view bytes) {
    const std::string partial = path + ".raw-" + std::to_string(::getpid());
    const Descriptor written(write_partial(partial, bytes));
    if (::fsync(written.get()) != 0) raise_errno("cannot flush", partial);
    // link cannot replace an existing file, so the second name starts out temporary and a rename
    // puts it over an older backup.
    const std::string second = partial + ".bak";
    if (::link(path.c_str(), second.c_str()) != 0) raise_errno("cannot link", path);
    if (::rename(second.c_str(), (path + ".bak").c_str()) != 0) raise_errno("cannot rename over", path + ".bak");
    if (::rename(partial.c_str(), path.c_str()) != 0) raise_errno("cannot rename over", path);
    const std::size_t slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/", and a bare "b" gives the current directory.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) raise_errno("cannot open", folder);
    const Descriptor flushed(fd);
    // The renames are changes to the folder, so flushing the file alone would not make them
    // durable.
    if (::fsync(flushed.get()) != 0) raise_errno("cannot flush", folder);
}

std::string raw_pack(std::string_view text) {
    // Checked before the narrowing to int, which LZ4 takes for its sizes.
    if (text.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) throw std::runtime_error("text too large for LZ4");
    const int text_size = static_cast<int>(text.size());
    std::string container(kHeaderSize + static_cast<std::size_t>(LZ4_compressBound(text_size)), '\0');
    std::memcpy(container.data(), kMagic.data(), kMagic.size());
    const auto size = static_cast<std::uint32_t>(text.size());
    // Stores the size lowest byte first: 300 (0x12C) becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) container[kMagic.size() + static_cast<std::size_t>(i)] = static_cast<char>(size >> (8 * i));
    const int packed = LZ4_compress_default(text.data(), container.data() + kHeaderSize, text_size,
                                            static_cast<int>(container.size() - kHeaderSize));
    if (packed <= 0) throw std::runtime_error("LZ4_compress_default failed");
    // The buffer was sized for LZ4's worst case, so the unused tail is cut off.
    container.resize(kHeaderSize + static_cast<std::size_t>(packed));
    return container;
}

std::string raw_unpack(std::string_view container) {
    if (container.size() < kHeaderSize) throw std::runtime_error("container shorter than its header");
    std::uint32_t size = 0;
    // Goes from the highest byte down: 0, 0, 1, 2C builds up to 1 and then 256 + 44 = 300.
    for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(container[kMagic.size() + static_cast<std::size_t>(i)]);
    // Limits the size before it is allocated and cast to int.
    if (size > static_cast<std::uint32_t>(LZ4_MAX_INPUT_SIZE)) throw std::runtime_error("size field too large");
    std::string text(size, '\0');
    const int got = LZ4_decompress_safe(container.data() + kHeaderSize, text.data(),
                                        static_cast<int>(container.size() - kHeaderSize), static_cast<int>(size));
    // A negative result means a malformed block, a smaller one a block that ends early.
    if (got != static_cast<int>(size)) throw std::runtime_error("damaged LZ4 block");
    return text;
}

}  // namespace nettoyer::bench
