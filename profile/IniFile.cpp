/*
 * Parses INI text in one pass, line by line, into sections that keep their entries in file order.
 * Each entry joins the section opened last, and the first malformed line ends the parse with an
 * error giving its number.
 */
#include "profile/IniFile.h"

#include "profile/ProfileError.h"

namespace nettoyer::profile {
namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

[[noreturn]] void fail(std::size_t line, const std::string& what) {
    throw ProfileError("line " + std::to_string(line) + ": " + what);
}

// Adds the line `text` (number `number`) to `sections`.
void take_line(std::vector<IniSection>& sections, std::string_view text, std::size_t number) {
    const std::string_view line = trimmed(text);
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    if (line.front() == '[') {
        // A missing closing bracket yields an empty name, so "[Profile0" and "[ ]" fail by the
        // same check.
        const std::string_view name = line.back() == ']' ? trimmed(line.substr(1, line.size() - 2)) : "";
        if (name.empty()) fail(number, "a section header must be [NAME]");
        sections.push_back({std::string(name), {}});
        return;
    }
    const std::size_t equals = line.find('=');
    // The first '=' splits the line, so Path=a=b has the value a=b. An empty key is refused, an
    // empty value is kept.
    if (equals == std::string_view::npos || equals == 0) fail(number, "neither a [SECTION] nor a KEY=VALUE line");
    if (sections.empty()) fail(number, "KEY=VALUE before any [SECTION]");
    sections.back().entries.emplace_back(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
}

}  // namespace

// Repeated keys all stay in entries; the earliest one answers.
std::optional<std::string> IniSection::value(std::string_view key) const {
    for (const auto& [entry_key, entry_value] : entries) {
        if (entry_key == key) return entry_value;
    }
    return std::nullopt;
}

std::vector<IniSection> parse_ini(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<IniSection> sections;
    std::size_t number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        take_line(sections, text.substr(0, end), number++);
        // A last line without a line end takes all that remains, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return sections;
}

}  // namespace nettoyer::profile
