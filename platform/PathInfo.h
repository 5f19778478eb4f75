// What the tool asks of the files and folders it inspects without opening
// them: what a name is, its size and age, a folder's entries, and where a
// symbolic link points. Paths are UTF-16 text, as for FileSystem.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nettoyer {

enum class PathKind { Missing, File, Folder, Link, Other };

struct PathInfo {
    PathKind kind = PathKind::Missing;
    std::int64_t size = 0;      // bytes, for a file
    std::int64_t modified = 0;  // last write, seconds since 1970-01-01 UTC
};

// The name `path` itself: a symbolic link is reported as a link, not
// followed. Missing when nothing has that name, when it cannot be examined,
// or when the path holds a NUL. Raises nothing.
PathInfo path_info(const std::u16string& path) noexcept;

// What the name `path` leads to, as a program that opens it finds it: a
// symbolic link followed (a dangling one is Missing), never Link. Raises
// nothing.
PathInfo target_info(const std::u16string& path) noexcept;

// True when `path` is a symbolic link to nothing: nothing is where it
// leads (rather than a place this process may not look into, which
// target_info reports as Missing too). Raises nothing.
bool leads_nowhere(const std::u16string& path) noexcept;

// Why this process cannot work in the folder `path` (links followed), in
// words to follow its name: "does not exist" when nothing is there (or
// a name on the way is no folder), "is not a folder", "cannot enter: "
// and the system's reason when it or a folder on the way may not be
// searched ("Permission denied"). Nothing when it can. Raises
// std::bad_alloc only.
std::optional<std::string> folder_problem(const std::u16string& path);

// The names of the entries of the folder `path`, without "." and "..", in
// no particular order. Raises FileOpenError (the path and the system's
// reason) when it cannot be listed.
std::vector<std::u16string> list_folder(const std::u16string& path);

// The text a symbolic link holds; nothing when `path` is no symbolic link
// or cannot be read. Raises std::bad_alloc only.
std::optional<std::u16string> link_target(const std::u16string& path);

// True when `c` separates the folders of a path on this system ('/', and
// on Windows '\\' too).
bool is_path_separator(char16_t c) noexcept;

// The folder part of `path`, its last separator included ("a/b/" of
// "a/b/c"); empty for a bare name, which lives in the working folder.
std::u16string_view folder_part(std::u16string_view path);

// `path` as a path from the root of its file system (on Windows, with its
// drive), the working folder's before a relative one: what is handed to
// another program, which must never take a path for an option. Raises
// FileOpenError when the working folder cannot be said.
std::u16string absolute_path(const std::u16string& path);

// The current time, seconds since 1970-01-01 UTC.
std::int64_t current_time() noexcept;

}  // namespace nettoyer
