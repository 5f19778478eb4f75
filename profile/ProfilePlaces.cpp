#include "profile/ProfilePlaces.h"

#include <algorithm>
#include <array>

#include "platform/PathInfo.h"
#include "platform/tool/Environment.h"
#include "platform/tool/WindowsFolders.h"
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

// One row of the table. Without a prefix the place is `under` itself; with one it is `under`, then
// a folder whose name starts with `prefix`, then `within`.
struct PlaceLine {
    Installation installation;
    Base base;
    std::u16string_view under;        // '/' between folders, as join_path takes them
    std::u16string_view prefix = {};  // a package folder under `under` matched by its prefix
    std::u16string_view within = {};  // under that package folder
};

constexpr Installation kFirefox{"Firefox", "", ""};
// Debian's package of the browser's extended support release, which
// bears the name firefox-esr (its program, its icon, the profile
// default-esr) and keeps the browser's own places.
constexpr Installation kFirefoxEsr{"Firefox", "ESR", "firefox-esr"};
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
    // Looked in only when --browser firefox-esr names it: the browser's own
    // lines above take these folders first.
    {kFirefoxEsr, Base::ConfigHome, u"mozilla/firefox"},
    {kFirefoxEsr, Base::Home, u".mozilla/firefox"},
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
// package's launcher is found on PATH and given the package's id. The
// name a Linux distribution gives the program is looked for after the
// others, and not on Windows, where no package bears it.
struct ProgramLine {
    Installation installation;
    std::array<std::u16string_view, 2> names;
    std::u16string_view distribution_name = {};
    std::array<std::u16string_view, 2> launch = {};
    std::u16string_view program_files = {};
    std::u16string_view store_alias = {};
};

constexpr ProgramLine kPrograms[] = {
    {kFirefox, {u"firefox"}, u"firefox-esr", {}, u"Mozilla Firefox\\firefox.exe"},
    {kFirefoxEsr, {}, u"firefox-esr"},
    {kFirefoxSnap, {u"snap"}, {}, {u"run", u"firefox"}},
    {kFirefoxFlatpak, {u"flatpak"}, {}, {u"run", u"org.mozilla.firefox"}},
    {kFirefoxStore, {}, {}, {}, {}, u"Microsoft\\WindowsApps\\firefox.exe"},
    {kLibreWolf, {u"librewolf"}, {}, {}, u"LibreWolf\\librewolf.exe"},
    {kLibreWolfFlatpak, {u"flatpak"}, {}, {u"run", u"io.gitlab.librewolf-community"}},
    {kWaterfox, {u"waterfox"}, {}, {}, u"Waterfox\\waterfox.exe"},
    {kFloorp, {u"floorp"}, {}, {}, u"Ablaze Floorp\\floorp.exe"},
    {kFloorpFlatpak, {u"flatpak"}, {}, {u"run", u"one.ablaze.floorp"}},
};

// How each installation shows on a desktop, as its package's own desktop
// entry (`entry`, under applications/) shows it: its icon, and the class
// its windows carry, the browser's remoting name (Debian's build names
// itself firefox-esr; the Snap's and the Flatpaks' are the browser's own
// builds). The lines of an installation stand together, in the order
// they are tried.
struct LookLine {
    Installation installation;
    std::u16string_view entry;  // empty: no desktop entries where it runs
    DesktopLook look;
};

constexpr LookLine kLooks[] = {
    {kFirefox, u"firefox.desktop", {"Firefox", "", u"firefox", u"firefox"}},
    {kFirefox, u"firefox-esr.desktop", {"Firefox ESR", "", u"firefox-esr", u"firefox-esr"}},
    // snapd writes the snap's icon as a path into the revision it runs;
    // `current` leads to whichever that is.
    {kFirefoxSnap, u"firefox_firefox.desktop", {"Firefox", "Snap", u"/snap/firefox/current/default256.png", u"firefox"}},
    {kFirefoxFlatpak, u"org.mozilla.firefox.desktop", {"Firefox", "Flatpak", u"org.mozilla.firefox", u"firefox"}},
    {kFirefoxStore, {}, {"Firefox", "Microsoft Store", u"firefox", u"firefox"}},
    {kLibreWolf, u"librewolf.desktop", {"LibreWolf", "", u"librewolf", u"librewolf"}},
    {kLibreWolfFlatpak, u"io.gitlab.librewolf-community.desktop",
     {"LibreWolf", "Flatpak", u"io.gitlab.librewolf-community", u"librewolf"}},
    {kWaterfox, u"waterfox.desktop", {"Waterfox", "", u"waterfox", u"waterfox"}},
    {kFloorp, u"floorp.desktop", {"Floorp", "", u"floorp", u"floorp"}},
    {kFloorpFlatpak, u"one.ablaze.floorp.desktop", {"Floorp", "Flatpak", u"one.ablaze.floorp", u"floorp"}},
};

// The folders desktop entries are installed under, in the order the
// desktop reads them: XDG_DATA_HOME (HOME/.local/share when unset), then
// each of XDG_DATA_DIRS (/usr/local/share:/usr/share when unset or
// empty).
std::vector<std::u16string> data_folders() {
    std::vector<std::u16string> folders;
    if (std::optional<std::u16string> own = environment_variable(u"XDG_DATA_HOME"); own && !own->empty()) {
        folders.push_back(std::move(*own));
    } else if (const std::optional<std::u16string> home = environment_variable(u"HOME")) {
        folders.push_back(join_path(*home, u".local/share"));
    }
    std::u16string shared = environment_variable(u"XDG_DATA_DIRS").value_or(u"");
    if (shared.empty()) shared = u"/usr/local/share:/usr/share";
    for (std::size_t start = 0; start <= shared.size();) {
        const std::size_t end = std::min(shared.find(u':', start), shared.size());
        if (end > start) folders.push_back(shared.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

bool entry_installed(std::u16string_view entry, const std::vector<std::u16string>& folders) {
    if (entry.empty()) return false;
    return std::any_of(folders.begin(), folders.end(), [entry](const std::u16string& folder) {
        return target_info(join_path(join_path(folder, u"applications"), entry)).kind == PathKind::File;
    });
}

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
            return settings_folder(SettingsFolder::Roaming);
        case Base::LocalAppData:
            return settings_folder(SettingsFolder::Local);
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
    // The '*' stands for the rest of the package folder's name. The result is a pattern to show or
    // compare, not a path to open; place_folders builds the real ones.
    return join_path(join_path(place.folder, std::u16string(place.prefix) + u'*'), place.within);
}

std::vector<std::u16string> place_folders(const ProfilePlace& place) {
    // A place that is not there gives an empty list, not an error, and list_folder is not asked
    // about it.
    if (target_info(place.folder).kind != PathKind::Folder) return {};
    if (place.prefix.empty()) return {place.folder};
    std::vector<std::u16string> names = list_folder(place.folder);
    // Sorting makes the result independent of the order in which the system lists the folder.
    std::sort(names.begin(), names.end());
    std::vector<std::u16string> folders;
    for (const std::u16string& name : names) {
        if (!name.starts_with(place.prefix)) continue;
        std::u16string folder = join_path(join_path(place.folder, name), place.within);
        // A package folder that matches the prefix but lacks the `within` folder is skipped.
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
    std::vector<std::u16string_view> names = given(line->names);
    if (!line->distribution_name.empty() && !windows_system()) names.push_back(line->distribution_name);
    return {line->installation, std::move(names), given(line->launch), line->program_files, line->store_alias};
}

DesktopLook desktop_look(const Installation& installation) {
    const auto first_of = [](const Installation& wanted) {
        return std::find_if(std::begin(kLooks), std::end(kLooks),
                            [&wanted](const LookLine& line) { return line.installation == wanted; });
    };
    const LookLine* first = first_of(installation);
    if (first == std::end(kLooks)) first = first_of({installation.browser, {}, {}});
    if (first == std::end(kLooks)) first = std::begin(kLooks);
    const std::vector<std::u16string> folders = data_folders();
    for (const LookLine* line = first; line != std::end(kLooks) && line->installation == first->installation; ++line) {
        if (entry_installed(line->entry, folders)) return line->look;
    }
    return first->look;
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
