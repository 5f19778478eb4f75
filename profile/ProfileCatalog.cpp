#include "profile/ProfileCatalog.h"

#include <algorithm>
#include <optional>

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "profile/PathJoin.h"
#include "profile/ProfileError.h"
#include "profile/ProfileList.h"

namespace nettoyer::profile {
namespace {

void add_root(std::vector<std::u16string>& roots, const std::optional<std::u16string>& base, std::u16string_view under) {
    if (!base) return;
    std::u16string root = join_path(*base, under);
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(std::move(root));
}

// The text of the file `path`, or empty when there is none.
std::string text_if_any(const std::u16string& path) {
    if (path_info(path).kind == PathKind::Missing) return {};
    return read_regular_file(path).take_bytes();
}

void read_root(Catalog& catalog, const std::u16string& root) {
    const std::u16string list = join_path(root, u"profiles.ini");
    if (path_info(list).kind == PathKind::Missing) return;
    catalog.lists.push_back(list);
    try {
        const std::string profiles_ini = read_regular_file(list).take_bytes();
        for (ListedProfile& listed : list_profiles(root, profiles_ini, text_if_any(join_path(root, u"installs.ini")))) {
            catalog.profiles.push_back({std::move(listed.name), std::move(listed.folder), listed.is_default, root});
        }
    } catch (const Error& e) {
        catalog.problems.push_back(shown_path(root) + ": " + e.what());
    }
}

// "the folder of the profile at `folder`": its last component, as shown.
std::string folder_name(const std::u16string& folder) {
    std::u16string_view name = folder;
    while (name.size() > 1 && (name.back() == u'/' || name.back() == u'\\')) name.remove_suffix(1);
    const std::size_t separator = name.find_last_of(u"/\\");
    return shown_path(separator == std::u16string_view::npos ? name : name.substr(separator + 1));
}

// The items shown by `show`, in order, with ", " between them.
template <typename Item, typename Show>
std::string joined(const std::vector<Item>& items, Show show) {
    std::string text;
    for (const Item& item : items) text += (text.empty() ? "" : ", ") + show(item);
    return text;
}

std::string names_of(const std::vector<Profile>& profiles) {
    const std::string names = joined(profiles, [](const Profile& profile) { return "'" + shown_text(profile.name) + "'"; });
    return names.empty() ? "none" : names;
}

// The profile in the lists whose folder is `folder`, if any lists it; the
// lists' problems do not matter here, as the folder was named directly.
Profile profile_at(const std::vector<std::u16string>& roots, const std::u16string& folder) {
    try {
        for (Profile& profile : read_catalog(roots).profiles) {
            if (profile.folder == folder) return profile;
        }
    } catch (const ProfileError&) {
        // No list at all: the folder stands on its own.
    }
    return {folder_name(folder), folder, false, {}};
}

Profile profile_named(const std::vector<std::u16string>& roots, std::string_view wanted) {
    const Catalog catalog = read_catalog(roots);
    std::vector<Profile> matches;
    std::copy_if(catalog.profiles.begin(), catalog.profiles.end(), std::back_inserter(matches),
                 [&](const Profile& profile) { return profile.name == wanted; });
    const std::string quoted = '\'' + shown_text(wanted) + '\'';
    if (matches.empty()) {
        std::string message = "no profile or folder named " + quoted + " (profiles: " + names_of(catalog.profiles) + ")";
        for (const std::string& problem : catalog.problems) message += "; " + problem;
        throw ProfileError(message);
    }
    if (matches.size() > 1) {
        const std::string folders = joined(matches, [](const Profile& match) { return shown_path(match.folder); });
        throw ProfileError(std::to_string(matches.size()) + " profiles are named " + quoted + " (" + folders +
                           "); name its folder instead");
    }
    if (path_info(matches.front().folder).kind != PathKind::Folder) {
        throw ProfileError("profile " + quoted + ": its folder " + shown_path(matches.front().folder) + " does not exist");
    }
    return matches.front();
}

}  // namespace

std::vector<std::u16string> profile_roots() {
    std::vector<std::u16string> roots;
    add_root(roots, environment_variable(u"APPDATA"), u"Mozilla/Firefox");
    const std::optional<std::u16string> home = environment_variable(u"HOME");
    std::optional<std::u16string> config = environment_variable(u"XDG_CONFIG_HOME");
    if (!config && home) config = join_path(*home, u".config");
    add_root(roots, config, u"mozilla/firefox");
    add_root(roots, home, u".mozilla/firefox");
    return roots;
}

Catalog read_catalog(const std::vector<std::u16string>& roots) {
    Catalog catalog;
    for (const std::u16string& root : roots) read_root(catalog, root);
    if (catalog.lists.empty()) {
        const std::string looked = joined(roots, shown_path);
        throw ProfileError("no profiles.ini found (looked in " + (looked.empty() ? "no folder: HOME is not set" : looked) +
                           ")");
    }
    return catalog;
}

Profile find_profile(const std::vector<std::u16string>& roots, std::string_view wanted) {
    const std::u16string as_folder = name_from_bytes(wanted);
    if (path_info(as_folder).kind == PathKind::Folder) return profile_at(roots, as_folder);
    return profile_named(roots, wanted);
}

}  // namespace nettoyer::profile
