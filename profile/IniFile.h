// The settings-file format the browser keeps its profile lists in: lines of
// "[Section]" and "Key=Value", blank lines and ';' or '#' comments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nettoyer::profile {

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;  // in file order

    // The value of the first entry named `key` (names compared exactly).
    std::optional<std::string> value(std::string_view key) const;
};

// The sections of `text`, in file order. A UTF-8 byte-order mark, CR LF
// line ends and spaces around names and values are allowed. Raises
// ProfileError "line N: ..." for a line that is neither blank, a comment,
// a section header nor an entry, and for an entry before any section.
std::vector<IniSection> parse_ini(std::string_view text);

}  // namespace nettoyer::profile
