#include "profile/ProfileList.h"

#include <set>

#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "profile/IniFile.h"
#include "profile/PathJoin.h"
#include "profile/ProfileError.h"

namespace nettoyer::profile {
namespace {

// The Path values that installations name as their default profile.
std::set<std::string> installation_defaults(const std::vector<IniSection>& profiles,
                                            const std::vector<IniSection>& installs) {
    std::set<std::string> defaults;
    for (const IniSection& section : profiles) {
        // A profile section's Default is a flag, not a path, so only "Install" sections are taken
        // here; in installs.ini every section counts.
        if (!section.name.starts_with("Install")) continue;
        if (const auto path = section.value("Default")) defaults.insert(*path);
    }
    for (const IniSection& section : installs) {
        if (const auto path = section.value("Default")) defaults.insert(*path);
    }
    return defaults;
}

std::string required(const IniSection& section, std::string_view key) {
    const std::optional<std::string> value = section.value(key);
    // An empty value is refused too: a relative profile with "Path=" would otherwise resolve to
    // the root folder itself.
    if (!value || value->empty()) {
        throw ProfileError("profiles.ini [" + shown_text(section.name) + "] has no " + std::string(key));
    }
    return *value;
}

std::vector<IniSection> sections_of(std::string_view text, const char* file) {
    try {
        return parse_ini(text);
    } catch (const ProfileError& e) {
        throw ProfileError(std::string(file) + " " + e.what());
    }
}

}  // namespace

std::vector<ListedProfile> list_profiles(const std::u16string& root, std::string_view profiles_ini,
                                         std::string_view installs_ini) {
    const std::vector<IniSection> sections = sections_of(profiles_ini, "profiles.ini");
    const std::set<std::string> defaults = installation_defaults(sections, sections_of(installs_ini, "installs.ini"));
    std::vector<ListedProfile> profiles;
    for (const IniSection& section : sections) {
        if (!section.name.starts_with("Profile")) continue;
        const std::string name = required(section, "Name");
        const std::string path = required(section, "Path");
        const std::u16string path16 = name_from_bytes(path);
        const bool is_default = defaults.empty() ? section.value("Default") == "1" : defaults.contains(path);
        profiles.push_back({name, section.value("IsRelative") == "1" ? join_path(root, path16) : path16, is_default,
                            section.value("StoreID").value_or("")});
    }
    if (profiles.empty()) {
        throw ProfileError(sections.empty() ? "profiles.ini lists no profile: the file is empty"
                                            : "profiles.ini lists no profile: it has no [ProfileN] section");
    }
    return profiles;
}

}  // namespace nettoyer::profile
