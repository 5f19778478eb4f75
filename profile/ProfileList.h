// What a profiles.ini says: the browser's profiles by name, the folder of
// each and which one is the default. Newer browsers name the default of
// each installation in [Install...] sections and in installs.ini; older
// ones mark a profile with Default=1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nettoyer::profile {

struct ListedProfile {
    std::string name;      // UTF-8, as the file holds it
    std::u16string folder;
    bool is_default = false;
    // The browser's profile group this profile opens, as StoreID= names it
    // ("Profile Groups/<StoreID>.sqlite" beside the list); empty for none.
    std::string store_id;
};

// The [ProfileN] sections of `profiles_ini`, in file order, each folder
// resolved against `root`, the folder that holds the file, when the
// section has IsRelative=1. `installs_ini` is the text of installs.ini
// beside it (empty when there is none). An installation's default, where
// any is named, marks the default; Default=1 only where none is. Raises
// ProfileError, its message starting with the file's name, for text that
// is not of the format (IniFile.h), that lists no profile (an empty file
// among them), or a profile without Name or Path.
std::vector<ListedProfile> list_profiles(const std::u16string& root, std::string_view profiles_ini,
                                         std::string_view installs_ini);

}  // namespace nettoyer::profile
