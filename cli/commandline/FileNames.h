// The file names the command line gives: "-" for a standard stream, the
// path any other name stands for, and how messages show a name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nettoyer::cli {

// The name that stands for standard input (as a FILE) or standard output
// (as an OUT).
inline constexpr std::string_view kStandardStream = "-";

// The FILEs of a command that takes one or more. Raises UsageError when
// there are none.
const std::vector<std::string>& some_files(const std::vector<std::string>& files);

// The FILEs of a filter (unpack, pack, json): as `some_files`, but none
// given reads standard input when it is not a terminal, as gzip and jq do.
std::vector<std::string> filter_files(const std::vector<std::string>& files);

// The one FILE of a command that takes exactly one. Raises UsageError
// when there are none or more.
const std::string& single_file(const std::vector<std::string>& files);

// How messages name the file `name`: "standard input" for "-", else its
// bytes through the neutraliser (ShownText.h).
std::string shown_name(std::string_view name);

// The name of `path` in its folder, as a line that already names the file
// shows the file beside it (FILE.bak): a path is shown once.
std::u16string_view name_in_folder(std::u16string_view path);

// The library's path for the command-line file name `name`: its bytes, as
// given, whether UTF-8 or not (TextConversion.h, name_from_bytes).
std::u16string to_path(std::string_view name);

// The command-line file name of `path`, the inverse of to_path. Raises
// CommandFailure for a path that stands for no bytes.
std::string name_of(const std::u16string& path);

}  // namespace nettoyer::cli
