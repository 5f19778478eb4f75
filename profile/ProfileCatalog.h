// The profiles the browsers' lists hold, in the places of ProfilePlaces.h,
// and which one a command line means.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile/ProfilePlaces.h"

namespace nettoyer::profile {

struct Profile {
    std::string name;  // as the list holds it: bytes, meant as UTF-8; shown through shown_text
    std::u16string folder;
    bool is_default = false;
    std::u16string root;  // the folder whose profiles.ini lists it; empty for a folder named directly
    Installation installation;  // whose list it is; empty for a folder named directly
    // The profiles.ini whose owner decides whose rights the work in the
    // folder takes (cli/sessions/OwnerIdentity.h): the one that lists it,
    // unless the command line named the folder itself.
    std::u16string list;
    // The StoreID of the browser's profile group that lists it
    // (ProfileGroup.h), when its database rather than profiles.ini does;
    // empty otherwise.
    std::string group;
};

struct Catalog {
    std::vector<Profile> profiles;  // in the order of the places, then of each list
    // One line for each profiles.ini that could not be read or understood,
    // starting with its folder, and for each group's database likewise,
    // starting with the database.
    std::vector<std::string> problems;
    std::vector<std::u16string> lists;  // the profiles.ini files found
};

// Reads profiles.ini (with installs.ini) of every folder of `places` that
// has one, and the database of each profile group it names, whose
// profiles follow its own (each folder once). Raises ProfileError when
// none has, naming the places looked in.
Catalog read_catalog(const std::vector<ProfilePlace>& places);

// As read_catalog, for a report that stands whatever was found: when no
// folder has a list, the catalog is empty and its problems hold the line
// read_catalog would raise. Raises std::bad_alloc only.
Catalog survey_places(const std::vector<ProfilePlace>& places);

// The profiles that `wanted` names on the command line: an existing folder
// is the profile folder itself (named as a list names it, else after the
// folder); anything else is a profile's Name in the lists of `places`,
// which more than one list (or one list twice) may hold: then every one,
// to choose from. Raises ProfileError when no profile has that name, or
// the one that has it has no folder; and as read_catalog.
std::vector<Profile> find_profiles(const std::vector<ProfilePlace>& places, std::string_view wanted);

}  // namespace nettoyer::profile
