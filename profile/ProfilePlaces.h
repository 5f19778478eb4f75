// Where browsers keep profiles.ini. Firefox and the browsers built on it
// keep the same profiles.ini, profile lock and session files, each in a
// folder of its own, which the way it was installed (a Snap, a Flatpak, the
// Microsoft Store) moves again. The places are one table in
// ProfilePlaces.cpp, one line each; every place the environment points at
// is looked in, so the same table serves each system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nettoyer::profile {

// A browser as one package installs it.
struct Installation {
    std::string_view browser;  // "Firefox", "LibreWolf", ...: the browser's choice of browser_choices()
    std::string_view package;  // "Snap", "Flatpak", "Microsoft Store"; empty for the browser's own
    std::string_view choice;   // "firefox-snap": the package's choice of browser_choices(); empty for the own
    bool operator==(const Installation&) const = default;
};

// "Firefox (Snap)", or "Firefox" for the browser's own package.
std::string installation_name(const Installation& installation);

// The names that choose places, as --browser takes them, in the table's
// order: each browser (every package of it) and, after it, each package
// of it by its own name ("Firefox", "firefox-snap", "firefox-flatpak",
// ...). Each once.
std::vector<std::string_view> browser_choices();

// The installation `choice` (one of browser_choices()) names: that
// package, or the browser's own package for a browser's name; the first
// browser's own for any other word.
Installation chosen_installation(std::string_view choice);

// One folder that may hold profiles.ini. A package folder whose name
// carries a version (the Microsoft Store's) is matched by its prefix: the
// place is then every folder `folder`/`prefix`*/`within`.
struct ProfilePlace {
    Installation installation;
    std::u16string folder;
    std::u16string_view prefix = {};  // empty: `folder` is the place itself
    std::u16string_view within = {};
};

// The place as the user reads it, a matched package folder written
// `prefix`*.
std::u16string place_path(const ProfilePlace& place);

// The folders of `place` that exist: `folder` itself, or each folder
// matched by its prefix, in the order of their names. Raises
// FileOpenError when a folder to match in cannot be listed.
std::vector<std::u16string> place_folders(const ProfilePlace& place);

// How one installation's browser is started, from a line of the table of
// programs beside the places: the names its program goes by (looked for
// on PATH and, on Windows, as the App Paths key of NAME.exe) or the
// launcher that runs its package (a name on PATH and the words that name
// the package); on Windows also its program under the Program Files
// folders and the alias of its Store package.
struct ProgramWays {
    Installation installation;
    std::vector<std::u16string_view> names;   // in order of preference
    std::vector<std::u16string_view> launch;  // after the program: "run", "org.mozilla.firefox"
    std::u16string_view program_files;          // under %ProgramFiles%, a '\\' between folders
    std::u16string_view store_alias;            // under %LOCALAPPDATA%, Microsoft\\WindowsApps
};

// The ways of `installation`, or of the browser's own package for an
// installation the table has no line of. Raises std::bad_alloc only.
ProgramWays program_ways(const Installation& installation);

// How an installation shows on a desktop, as its package's own desktop
// entry shows it: the windows of its program carry `window_class`, which
// a desktop groups under the entry whose StartupWMClass names it.
struct DesktopLook {
    std::string_view title;  // "Firefox ESR"
    std::string_view note;   // "Flatpak": how it was installed; empty for the browser's own
    std::u16string_view icon;          // a name of the icon theme, or an absolute path
    std::u16string_view window_class;  // "firefox-esr"
};

// The look of `installation`, from the table of looks beside the
// places (the browser's own package's for an installation the table has
// no line of, as for its program). An installation that goes by several (the browser's own
// package is Debian's firefox-esr on Debian) takes the first whose
// package's desktop entry is installed (under applications/ in
// XDG_DATA_HOME or a folder of XDG_DATA_DIRS, or their defaults), or its
// first when none is. Raises std::bad_alloc only.
DesktopLook desktop_look(const Installation& installation);

// The places of the table the environment points at (HOME,
// XDG_CONFIG_HOME, APPDATA, LOCALAPPDATA), in its order, each folder
// once; only those `choice` (one of browser_choices(), as it is written
// there) chooses when one is given. Raises std::bad_alloc only.
std::vector<ProfilePlace> profile_places(std::optional<std::string_view> choice = std::nullopt);

}  // namespace nettoyer::profile
