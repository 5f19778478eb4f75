#include "profile/ProfilePlaces.h"

#include <algorithm>
#include <array>

#include "platform/PathInfo.h"
#include "platform/tool/Environment.h"
#include "profile/PathJoin.h"

namespace nettoyer::profile {
namespace {

// The folder of the environment a place is under.
enum class Base {
    Home,          // HOME
    ConfigHome,    // XDG_CONFIG_HOME, HOME/.config when unset
    AppData,       // APPDATA: the roaming settings on Windows
    LocalAppData,  // LOCALAPPDATA: the settings of this computer on Windows
};

struct PlaceLine {
    Installation installation;
    Base base;
    std::u16string_view under;        // '/' between folders, as join_path takes them
    std::u16string_view prefix = {};  // a package folder under `under` matched by its prefix
    std::u16string_view within = {};  // under that package folder
};

constexpr Installation kFirefox{"Firefox", "", ""};
constexpr Installation kFirefoxSnap{"Firefox", "Snap", "firefox-snap"};
constexpr Installation kFirefoxFlatpak{"Firefox", "Flatpak", "firefox-flatpak"};
constexpr Installation kFirefoxStore{"Firefox", "Microsoft Store", "firefox-store"};
constexpr Installation kLibreWolf{"LibreWolf", "", ""};
constexpr Installation kLibreWolfFlatpak{"LibreWolf", "Flatpak", "librewolf-flatpak"};
constexpr Installation kWaterfox{"Waterfox", "", ""};
constexpr Installation kFloorp{"Floorp", "", ""};
constexpr Installation kFloorpFlatpak{"Floorp", "Flatpak", "floorp-flatpak"};

// Every place, one a line; the lines of one installation stand together,
// as the listing groups them.
constexpr PlaceLine kPlaces[] = {
    {kFirefox, Base::AppData, u"Mozilla/Firefox"},
    {kFirefox, Base::ConfigHome, u"mozilla/firefox"},
    {kFirefox, Base::Home, u".mozilla/firefox"},
    {kFirefoxSnap, Base::Home, u"snap/firefox/common/.mozilla/firefox"},
    {kFirefoxFlatpak, Base::Home, u".var/app/org.mozilla.firefox/.mozilla/firefox"},
    {kFirefoxFlatpak, Base::Home, u".var/app/org.mozilla.firefox/config/mozilla/firefox"},
    {kFirefoxStore, Base::LocalAppData, u"Packages", u"Mozilla.Firefox_", u"LocalCache/Roaming/Mozilla/Firefox"},
    {kLibreWolf, Base::AppData, u"librewolf"},
    {kLibreWolf, Base::Home, u".librewolf"},
    {kLibreWolfFlatpak, Base::Home, u".var/app/io.gitlab.librewolf-community/.librewolf"},
    {kWaterfox, Base::AppData, u"Waterfox"},
    {kWaterfox, Base::Home, u".waterfox"},
    {kFloorp, Base::AppData, u"Floorp"},
    {kFloorp, Base::Home, u".floorp"},
    {kFloorpFlatpak, Base::Home, u".var/app/one.ablaze.floorp/.floorp"},
};

// How each installation's program is found, one line an installation: a
// package's launcher is found on PATH and given the package's id.
struct ProgramLine {
    Installation installation;
    std::array<std::u16string_view, 2> names;
    std::array<std::u16string_view, 2> launch = {};
    std::u16string_view program_files = {};
    std::u16string_view store_alias = {};
    std::u16string_view icon = {};  // the first name when empty
};

constexpr ProgramLine kPrograms[] = {
    {kFirefox, {u"firefox", u"firefox-esr"}, {}, u"Mozilla Firefox\\firefox.exe"},
    {kFirefoxSnap, {u"snap"}, {u"run", u"firefox"}, {}, {}, u"firefox"},
    {kFirefoxFlatpak, {u"flatpak"}, {u"run", u"org.mozilla.firefox"}, {}, {}, u"org.mozilla.firefox"},
    {kFirefoxStore, {}, {}, {}, u"Microsoft\\WindowsApps\\firefox.exe", u"firefox"},
    {kLibreWolf, {u"librewolf"}, {}, u"LibreWolf\\librewolf.exe"},
    {kLibreWolfFlatpak, {u"flatpak"}, {u"run", u"io.gitlab.librewolf-community"}, {}, {},
     u"io.gitlab.librewolf-community"},
    {kWaterfox, {u"waterfox"}, {}, u"Waterfox\\waterfox.exe"},
    {kFloorp, {u"floorp"}, {}, u"Ablaze Floorp\\floorp.exe"},
    {kFloorpFlatpak, {u"flatpak"}, {u"run", u"one.ablaze.floorp"}, {}, {}, u"one.ablaze.floorp"},
};

std::optional<std::u16string> base_folder(Base base) {
    switch (base) {
        case Base::Home:
            return environment_variable(u"HOME");
        case Base::ConfigHome: {
            std::optional<std::u16string> config = environment_variable(u"XDG_CONFIG_HOME");
            if (config) return config;
            const std::optional<std::u16string> home = environment_variable(u"HOME");
            if (home) return join_path(*home, u".config");
            return std::nullopt;
        }
        case Base::AppData:
            return environment_variable(u"APPDATA");
        case Base::LocalAppData:
            return environment_variable(u"LOCALAPPDATA");
    }
    return std::nullopt;
}

void add_once(std::vector<std::string_view>& names, std::string_view name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

bool chooses(std::string_view choice, const Installation& installation) {
    return choice == installation.browser || choice == installation.choice;
}

}  // namespace

std::string installation_name(const Installation& installation) {
    std::string name(installation.browser);
    if (!installation.package.empty()) name += " (" + std::string(installation.package) + ")";
    return name;
}

std::vector<std::string_view> browser_choices() {
    std::vector<std::string_view> names;
    for (const PlaceLine& line : kPlaces) {
        add_once(names, line.installation.browser);
        add_once(names, line.installation.choice);
    }
    return names;
}

Installation chosen_installation(std::string_view choice) {
    for (const PlaceLine& line : kPlaces) {
        if (line.installation.choice == choice) return line.installation;
        if (line.installation.browser == choice) return {line.installation.browser, {}, {}};
    }
    return {kPlaces[0].installation.browser, {}, {}};
}

std::u16string place_path(const ProfilePlace& place) {
    if (place.prefix.empty()) return place.folder;
    return join_path(join_path(place.folder, std::u16string(place.prefix) + u'*'), place.within);
}

std::vector<std::u16string> place_folders(const ProfilePlace& place) {
    if (target_info(place.folder).kind != PathKind::Folder) return {};
    if (place.prefix.empty()) return {place.folder};
    std::vector<std::u16string> names = list_folder(place.folder);
    std::sort(names.begin(), names.end());
    std::vector<std::u16string> folders;
    for (const std::u16string& name : names) {
        if (!name.starts_with(place.prefix)) continue;
        std::u16string folder = join_path(join_path(place.folder, name), place.within);
        if (target_info(folder).kind == PathKind::Folder) folders.push_back(std::move(folder));
    }
    return folders;
}

ProgramWays program_ways(const Installation& installation) {
    const ProgramLine* line = std::find_if(std::begin(kPrograms), std::end(kPrograms), [&](const ProgramLine& l) {
        return l.installation == installation;
    });
    if (line == std::end(kPrograms)) {
        line = std::find_if(std::begin(kPrograms), std::end(kPrograms), [&](const ProgramLine& l) {
            return l.installation.browser == installation.browser && l.installation.package.empty();
        });
    }
    if (line == std::end(kPrograms)) line = std::begin(kPrograms);
    const auto given = [](const auto& words) {
        std::vector<std::u16string_view> kept;
        for (const std::u16string_view word : words) {
            if (!word.empty()) kept.push_back(word);
        }
        return kept;
    };
    return {line->installation, given(line->names), given(line->launch), line->program_files, line->store_alias,
            line->icon.empty() ? line->names.front() : line->icon};
}

std::vector<ProfilePlace> profile_places(std::optional<std::string_view> choice) {
    std::vector<ProfilePlace> places;
    for (const PlaceLine& line : kPlaces) {
        if (choice && !chooses(*choice, line.installation)) continue;
        const std::optional<std::u16string> base = base_folder(line.base);
        if (!base) continue;
        ProfilePlace place{line.installation, join_path(*base, line.under), line.prefix, line.within};
        const std::u16string path = place_path(place);
        const bool seen = std::any_of(places.begin(), places.end(),
                                      [&path](const ProfilePlace& other) { return place_path(other) == path; });
        if (!seen) places.push_back(std::move(place));
    }
    return places;
}

}  // namespace nettoyer::profile
