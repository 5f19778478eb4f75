// An open file as a byte stream. Every file the library opens is opened
// without sharing: while a FileStream holds it, no other open of it by the
// library succeeds (and on Windows no open by anyone), and opening a file
// that another handle holds fails. On POSIX this is an exclusive,
// non-blocking advisory lock taken at open and held until close, on
// regular files only: a device is shared by every process on the machine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ByteStream.h"

namespace nettoyer {

class FileStream final : public ByteStream {
public:
    // Whom an open file is shared with while the stream holds it.
    enum class Sharing {
        None,     // no one
        Readers,  // other readers (opened with Readers too), never a writer
        // Every handle, a writer's too: on POSIX no lock is taken or
        // heeded, on Windows reading, writing and deleting are shared. For
        // the tool's reads, which its own locks guard (HACKING, "Locks"):
        // a lock any reader of the file may take must not stop them.
        Everyone,
    };

    // Opens an existing file for reading. Raises FileOpenError (full path
    // and the system's error text) when it cannot be opened or is held by
    // another handle (with Sharing::Readers, by a handle that is not a
    // reader's with Readers too; never with Sharing::Everyone).
    static std::unique_ptr<FileStream> open_read(const std::u16string& path, Sharing sharing = Sharing::None);
    // Whether an open goes through a symbolic link at the name.
    enum class Links { NotFollowed, Followed };
    // Opens an existing regular file for reading, as open_read does, but
    // never a FIFO, device or folder (so the open cannot block), and by
    // default never through a symbolic link: for the files whose names the
    // tool composes itself. Links::Followed is for a file the browser reads
    // through a link (profiles.ini). Raises FileOpenError for those too.
    // With Sharing::Readers, for files that several runs of the tool may
    // read at once (the browser's profile lists), other readers are not
    // kept off.
    static std::unique_ptr<FileStream> open_read_regular(const std::u16string& path,
                                                         Links links = Links::NotFollowed,
                                                         Sharing sharing = Sharing::None);
    // Creates the file, or truncates it when it exists, for reading and
    // writing. Raises FileCreateError (full path, system's error text) when
    // it cannot be created or is held by another handle; a held file is
    // never truncated.
    static std::unique_ptr<FileStream> create(const std::u16string& path);

    ~FileStream() override;  // closes the file and releases the lock
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The file's permission bits (0777 at most), asked of the open file;
    // 0666 on a system that keeps none. Raises InOutError.
    std::uint32_t permissions() const;

    std::int64_t Size() const override;
    std::int64_t Position() const override;
    void Seek(std::int64_t offset) override;
    std::size_t Read(void* into, std::size_t count) override;
    void Write(const void* from, std::size_t count) override;
    // Forces written data to the device. Raises InOutError on failure.
    void flush();

private:
    struct Handle;
    explicit FileStream(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

}  // namespace nettoyer
