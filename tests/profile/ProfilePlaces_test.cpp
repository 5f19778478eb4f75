// Where the browsers' profile lists are looked for, from the environment.
#include "profile/ProfilePlaces.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/TestFiles.h"

namespace nettoyer::profile {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Sets or unsets the environment variables for the test's lifetime.
class Environment {
public:
    // The old value is copied before the variable changes, as the pointer from getenv may not
    // survive setenv. A null value unsets the variable, while an empty string sets it to empty,
    // and the cases below need both.
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        }
    }
    // A variable that was not set before is unset again rather than left empty. Values go back in
    // the order they were given, so a name should be listed once: a second entry would have saved,
    // and would restore, what the first one set.
    ~Environment() {
        for (const auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    // A copy would put the old values back a second time, at the end of its own life.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // The optional tells a variable that was unset, nullopt, from one that was empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// "Firefox (Snap) /h/snap/...", one a place.
std::vector<std::string> shown(const std::vector<ProfilePlace>& places) {
    std::vector<std::string> lines;
    for (const ProfilePlace& place : places) {
        lines.push_back(installation_name(place.installation) + " " + fs::path(place_path(place)).string());
    }
    return lines;
}

TEST(ProfilePlacesTest, ThePlacesComeFromTheEnvironment) {
    // The order is part of what is checked, as the places are compared as a whole list. A case
    // without a browser expects these, and one naming a browser or a package expects its own
    // lines.
    const std::vector<std::string> home_places = {
        "Firefox /h/.config/mozilla/firefox",
        "Firefox /h/.mozilla/firefox",
        "Firefox (Snap) /h/snap/firefox/common/.mozilla/firefox",
        "Firefox (Flatpak) /h/.var/app/org.mozilla.firefox/.mozilla/firefox",
        "Firefox (Flatpak) /h/.var/app/org.mozilla.firefox/config/mozilla/firefox",
        "LibreWolf /h/.librewolf",
        "LibreWolf (Flatpak) /h/.var/app/io.gitlab.librewolf-community/.librewolf",
        "Waterfox /h/.waterfox",
        "Floorp /h/.floorp",
        "Floorp (Flatpak) /h/.var/app/one.ablaze.floorp/.floorp",
    };
    // A null variable is unset and an empty one counts as unset too, so "nothing set" has no
    // places. The slash ending "/h/" is not doubled in the paths. "Firefox-Snap" finds nothing
    // because the choice is spelled "firefox-snap" and case matters. Where XDG_CONFIG_HOME points
    // into the Flatpak folder, XDG_CONFIG_HOME plus mozilla/firefox is also the second Flatpak
    // place; it is listed once, at its first position and as plain "Firefox".
    const struct {
        const char* what;
        const char* home;
        const char* xdg;
        const char* appdata;
        const char* local_appdata;
        // nullopt asks for the places of every browser.
        std::optional<std::string_view> browser;
        std::vector<std::string> places;
    } cases[] = {
        {"HOME alone", "/h", nullptr, nullptr, nullptr, std::nullopt, home_places},
        {"XDG_CONFIG_HOME set", "/h/", "/x", nullptr, nullptr, "Waterfox", {"Waterfox /h/.waterfox"}},
        {"XDG_CONFIG_HOME set, Firefox", "/h/", "/x", nullptr, nullptr, "Firefox",
         {"Firefox /x/mozilla/firefox", "Firefox /h/.mozilla/firefox",
          "Firefox (Snap) /h/snap/firefox/common/.mozilla/firefox",
          "Firefox (Flatpak) /h/.var/app/org.mozilla.firefox/.mozilla/firefox",
          "Firefox (Flatpak) /h/.var/app/org.mozilla.firefox/config/mozilla/firefox"}},
        {"one package of a browser", "/h", nullptr, nullptr, nullptr, "firefox-flatpak",
         {"Firefox (Flatpak) /h/.var/app/org.mozilla.firefox/.mozilla/firefox",
          "Firefox (Flatpak) /h/.var/app/org.mozilla.firefox/config/mozilla/firefox"}},
        {"a choice is taken as the table writes it", "/h", nullptr, nullptr, nullptr, "Firefox-Snap", {}},
        {"a folder two lines lead to is looked in once", "/h", "/h/.var/app/org.mozilla.firefox/config", nullptr,
         nullptr, "Firefox",
         {"Firefox /h/.var/app/org.mozilla.firefox/config/mozilla/firefox", "Firefox /h/.mozilla/firefox",
          "Firefox (Snap) /h/snap/firefox/common/.mozilla/firefox",
          "Firefox (Flatpak) /h/.var/app/org.mozilla.firefox/.mozilla/firefox"}},
        // Windows's own words are anyone's elsewhere: the Windows host test
        // has the places they name.
        {"APPDATA and LOCALAPPDATA off Windows", nullptr, nullptr, "/a", "/l", std::nullopt, {}},
        {"Debian's firefox-esr, the browser's own places", "/h", nullptr, nullptr, nullptr, "firefox-esr",
         {"Firefox (ESR) /h/.config/mozilla/firefox", "Firefox (ESR) /h/.mozilla/firefox"}},
        {"nothing set", "", "", "", "", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets or unsets all four variables in each case, so nothing from the machine running the
        // tests gets in. The object lives to the end of the iteration, and the old values are back
        // before the next case.
        const Environment environment{
            {"HOME", c.home}, {"XDG_CONFIG_HOME", c.xdg}, {"APPDATA", c.appdata}, {"LOCALAPPDATA", c.local_appdata}};
        EXPECT_EQ(shown(profile_places(c.browser)), c.places);
    }
}

// A browser and each of its packages are chosen by names of their own,
// every name once.
TEST(ProfilePlacesTest, EachBrowserAndPackageHasAChoice) {
    // A browser goes by its own name, and a package by a lower-case name with a hyphen.
    // "firefox-store" is a choice here too, though none of the places expected above belongs to
    // it.
    EXPECT_EQ(browser_choices(),
              (std::vector<std::string_view>{"Firefox", "firefox-esr", "firefox-snap", "firefox-flatpak", "firefox-store", "LibreWolf",
                                             "librewolf-flatpak", "Waterfox", "Floorp", "floorp-flatpak"}));
}

// The Microsoft Store's package folder carries the package's version and
// publisher after its prefix: every folder so named that holds the
// profiles' folder is a place, and nothing else.
TEST(ProfilePlacesTest, APackageFolderIsMatchedByItsPrefix) {
    const TempDir dir;
    const fs::path packages = dir / "Packages";
    // Made with b before a, while the result is expected sorted, whatever order the folder is read
    // in. The Nightly folder has no underscore after "Firefox", so the prefix does not match it.
    for (const char* name : {"Mozilla.Firefox_b", "Mozilla.Firefox_a", "Mozilla.FirefoxNightly_c"}) {
        fs::create_directories(packages / name / "LocalCache" / "Roaming" / "Mozilla" / "Firefox");
    }
    // These two match the prefix but hold no profiles' folder: one is empty, the other is a file.
    fs::create_directories(packages / "Mozilla.Firefox_empty");
    test_support::write_file(packages / "Mozilla.Firefox_file", "");
    // A place with a prefix is searched in three parts: the folder to look in, the start of a
    // subfolder's name, and the path below each subfolder that matches.
    const ProfilePlace place{{"Firefox", "Microsoft Store", "firefox-store"}, packages.u16string(), u"Mozilla.Firefox_",
                             u"LocalCache/Roaming/Mozilla/Firefox"};
    EXPECT_EQ(place_folders(place),
              (std::vector<std::u16string>{
                  (packages / "Mozilla.Firefox_a" / "LocalCache" / "Roaming" / "Mozilla" / "Firefox").u16string(),
                  (packages / "Mozilla.Firefox_b" / "LocalCache" / "Roaming" / "Mozilla" / "Firefox").u16string()}));
    // A missing parent folder gives an empty list and no exception.
    EXPECT_EQ(place_folders({{"Firefox", "Microsoft Store", "firefox-store"}, (dir / "none").u16string(), u"Mozilla.Firefox_", u"x"}),
              std::vector<std::u16string>{});
}

// The browser's own package looks as the entry installed says: Debian's
// firefox-esr where only its entry is there, Firefox's own where both
// are, as the desktop finds them in XDG_DATA_HOME and XDG_DATA_DIRS.
TEST(ProfilePlacesTest, TheOwnPackageLooksAsItsInstalledEntry) {
    const TempDir dir;
    // The entries are empty files: being there is enough, and their contents play no part.
    for (const char* entry : {"esr/applications/firefox-esr.desktop", "both/applications/firefox-esr.desktop",
                              "both/applications/firefox.desktop", "home/applications/firefox-esr.desktop"}) {
        fs::create_directories((dir / entry).parent_path());
        test_support::write_file(dir / entry, "");
    }
    // Makes a folder where the entry's file would be, for the last case.
    fs::create_directories(dir / "folder/applications/firefox-esr.desktop");
    const std::string esr = (dir / "esr").string(), both = (dir / "both").string();
    const std::string home = (dir / "home").string(), none = (dir / "none").string();
    const std::string folder = (dir / "folder").string();
    // XDG_DATA_DIRS is a list separated by colons, so none + ":" + esr is searched past a folder
    // that does not exist. In "both", firefox.desktop wins over firefox-esr.desktop. The doubled
    // and trailing colons give empty names, which are skipped. With no entry found, the look is
    // the same as for Firefox's own entry.
    const struct {
        const char* what;
        std::string data_home;
        std::string data_dirs;
        std::string_view title;
        std::u16string_view window_class;
    } cases[] = {
        {"no entry installed: the first look", none, none, "Firefox", u"firefox"},
        {"Debian's entry alone", none, none + ":" + esr, "Firefox ESR", u"firefox-esr"},
        {"both entries: the first that is", none, both, "Firefox", u"firefox"},
        {"in XDG_DATA_HOME", home, none, "Firefox ESR", u"firefox-esr"},
        {"empty folders in the list are none", none, "::" + esr + ":", "Firefox ESR", u"firefox-esr"},
        {"a folder at the entry's name is no entry", none, folder, "Firefox", u"firefox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be in place before desktop_look is called. Both variables are set in each case,
        // so the entries installed on the machine running the tests do not count.
        const Environment environment{{"XDG_DATA_HOME", c.data_home.c_str()}, {"XDG_DATA_DIRS", c.data_dirs.c_str()}};
        const DesktopLook look = desktop_look(chosen_installation("Firefox"));
        EXPECT_EQ(look.title, c.title);
        EXPECT_EQ(look.window_class, c.window_class);
        // In both looks the icon has the same name as the window class, so the table needs no
        // column for it.
        EXPECT_EQ(look.icon, c.window_class);
    }
}

}  // namespace
}  // namespace nettoyer::profile
