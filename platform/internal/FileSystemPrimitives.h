// What the portable part of the file-system layer and each platform's part
// share. Only platform/ includes this.
#pragma once

#include <string>
#include <string_view>

namespace nettoyer {

// The characters that end a folder's part of a path.
#if defined(_WIN32)
inline constexpr std::u16string_view kPathSeparators = u"/\\";
#else
inline constexpr std::u16string_view kPathSeparators = u"/";
#endif

// The folder part of `path`, its last separator included; empty for a bare
// name, which lives in the working folder.
inline std::u16string_view folder_of(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(kPathSeparators);
    return slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash + 1);
}

// "Cannot ACTION "PATH": REASON", the message of every error about a name
// in the file system, the path shown through the one neutraliser. ACTION
// says what was tried on what: "list folder", "create a temporary file
// beside".
std::string path_error_text(std::string_view action, std::u16string_view path, std::string_view reason);

// "Cannot VERB file "PATH": REASON", for the errors about a file.
std::string file_error_text(std::string_view verb, std::u16string_view path, std::string_view reason);

}  // namespace nettoyer
