// The least that any cleaning of a session file must do with its bytes:
// whole-file reads and writes through the plain system calls, and the
// mozLz4 container through the raw LZ4 block API. The floor of the run
// benchmarks is made of these, with no JSON work between them.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <thread>

namespace nettoyer::bench {

// The whole file. Raises std::system_error when it cannot be opened or
// read.
std::string raw_read_file(const std::string& path);

// Whether a write waits for the disk: the run's writes do; the naive
// floor's do not, to show what the flushes cost; the overlapped floor's
// flush each file on a thread of its own from the moment it is written
// and wait for them all, then rename, once the last is written: the least
// that a clean whose every product is flushed before its rename can wait
// for the disk.
enum class Durability { Flushed, Unflushed, Overlapped };

// Replaces files with bytes as the run does: each written whole to a new
// temporary beside it (created exclusively, never through a link), flushed
// to the disk as `durability` says, then renamed over it. Raises
// std::system_error when it cannot; a temporary not yet renamed is removed.
class RawWrites {
public:
    explicit RawWrites(Durability durability) : durability_(durability) {}
    ~RawWrites();
    RawWrites(const RawWrites&) = delete;
    RawWrites& operator=(const RawWrites&) = delete;

    void write(const std::string& path, std::string_view bytes);
    // Ends the overlapped flushes, in the order of their writes, then
    // renames each temporary over its file. Nothing for the other kinds.
    void finish();

private:
    struct Pending {
        int fd;
        std::string partial;
        std::string path;
        std::thread flusher;
        int error;  // the flusher's fsync's
    };
    void settle(Pending& pending);

    Durability durability_;
    // A deque: a running flusher writes to its element, which must not move.
    std::deque<Pending> pending_;
};

// One file replaced with `bytes`, flushed before its rename.
void raw_write_file(const std::string& path, std::string_view bytes);

// `path` replaced in place with `bytes` as an in-place clean replaces its
// source: `bytes` written to a new temporary beside it and flushed, the
// source's second name (a hard link) renamed over path + ".bak", the
// temporary renamed over `path`, then the folder flushed, so that the
// original is whole under one of the two names at every instant.
void raw_replace_keeping_backup(const std::string& path, std::string_view bytes);

// `text` as a whole container: the magic, the size field and one block
// made by LZ4_compress_default. Raises std::runtime_error when the codec
// refuses the text.
std::string raw_pack(std::string_view text);

// The text of a whole container, decoded by LZ4_decompress_safe into a
// buffer of the size its header states. Raises std::runtime_error for a
// container shorter than its header or a block that does not decode to
// exactly that size.
std::string raw_unpack(std::string_view container);

}  // namespace nettoyer::bench
