// A create-or-truncate write through the platform's own file stream, for
// the tests of the platform's reads and replaces. The library and the tool
// write only through the safe replace, so this writer is the tests' alone.
#pragma once

#include <memory>
#include <string>

#include "platform/FileStream.h"

namespace nettoyer::test_support {

// Creates or truncates the file without sharing and writes `bytes` whole.
// Raises FileCreateError or InOutError.
inline void write_whole_file(const std::u16string& path, const std::string& bytes) {
    const std::unique_ptr<FileStream> file = FileStream::create(path);
    file->Write(bytes.data(), bytes.size());
}

}  // namespace nettoyer::test_support
