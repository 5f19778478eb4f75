// Where the browser's profiles are and which one a command line means.
// The browser keeps profiles.ini in %APPDATA%\Mozilla\Firefox on Windows,
// in $XDG_CONFIG_HOME/mozilla/firefox (~/.config/mozilla/firefox by
// default) on newer installations elsewhere, in ~/.mozilla/firefox on
// older ones. Every such folder the environment points at is looked in,
// so the same code serves each system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nettoyer::profile {

// The folders that may hold profiles.ini, from the environment, in the
// order above; each given once. Raises std::bad_alloc only.
std::vector<std::u16string> profile_roots();

struct Profile {
    std::string name;  // as the list holds it: bytes, meant as UTF-8; shown through shown_text
    std::u16string folder;
    bool is_default = false;
    std::u16string root;  // the folder whose profiles.ini lists it; empty for a folder named directly
};

struct Catalog {
    std::vector<Profile> profiles;
    // One line for each profiles.ini that could not be read or understood,
    // starting with its path.
    std::vector<std::string> problems;
    std::vector<std::u16string> lists;  // the profiles.ini files found
};

// Reads profiles.ini (with installs.ini) of every root that has one.
// Raises ProfileError when none has, naming the folders looked in.
Catalog read_catalog(const std::vector<std::u16string>& roots);

// The profile that `wanted` names on the command line: an existing folder
// is the profile folder itself (named as a list names it, else after the
// folder); anything else is a profile's Name in the lists of `roots`.
// Raises ProfileError when no profile has that name, or more than one,
// or the profile's folder does not exist; and as read_catalog.
Profile find_profile(const std::vector<std::u16string>& roots, std::string_view wanted);

}  // namespace nettoyer::profile
