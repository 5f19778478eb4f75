// Any bytes given as a profile list either are refused with a line number
// within the text, or give sections whose names and entries hold no line
// end and no surrounding blanks, and that read the same once written out
// again; the profile lists built on them refuse or list named profiles.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "profile/IniFile.h"
#include "profile/ProfileError.h"
#include "profile/ProfileList.h"

using namespace nettoyer;
using namespace nettoyer::profile;

namespace {

bool trimmed(std::string_view text) {
    return text.find('\n') == std::string_view::npos &&
           (text.empty() || (text.find_first_of(" \t\r") != 0 && text.find_last_of(" \t\r") != text.size() - 1));
}

std::string written(const std::vector<IniSection>& sections) {
    std::string text;
    for (const IniSection& section : sections) {
        text += "[" + section.name + "]\n";
        for (const auto& [key, value] : section.entries) text += key + "=" + value + "\n";
    }
    return text;
}

bool same(const std::vector<IniSection>& a, const std::vector<IniSection>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].entries != b[i].entries) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<IniSection> sections;
    try {
        sections = parse_ini(text);
    } catch (const ProfileError& e) {
        const std::string message = e.what();
        const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (!message.starts_with("line ") || std::stoul(message.substr(5)) > lines) std::abort();
        return 0;
    }
    for (const IniSection& section : sections) {
        if (!trimmed(section.name)) std::abort();
        for (const auto& [key, value] : section.entries) {
            if (key.empty() || !trimmed(key) || key.find('=') != std::string::npos || !trimmed(value)) std::abort();
        }
    }
    if (!same(parse_ini(written(sections)), sections)) std::abort();
    try {
        for (const ListedProfile& listed : list_profiles(u"/root", text, {})) {
            if (listed.name.empty() || listed.folder.empty()) std::abort();
        }
    } catch (const ProfileError&) {
    }
    return 0;
}
