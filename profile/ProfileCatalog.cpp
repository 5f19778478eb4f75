#include "profile/ProfileCatalog.h"

#include <algorithm>
#include <memory>
#include <iterator>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/Identity.h"
#include "profile/PathJoin.h"
#include "profile/ProfileError.h"
#include "profile/ProfileGroup.h"
#include "profile/ProfileList.h"

namespace nettoyer::profile {
namespace {

// A list of a few profiles takes a few hundred bytes; one of a mebibyte
// is no list the browser wrote, and is not read.
constexpr std::size_t kMaxListSize = std::size_t{1} << 20;

// The text of the list `name` in `root`, read as the browser reads it:
// through a link at its name, but never a FIFO or device. Raises
// ProfileError for a file larger than kMaxListSize, the platform's errors
// for one that cannot be read.
std::string list_text(const std::u16string& root, std::u16string_view name) {
    std::optional<ByteBuffer> text =
        read_regular_file_at_most(join_path(root, name), ReadLimit{kMaxListSize}, FileStream::Links::Followed,
                                  FileStream::Sharing::Everyone);
    if (!text) throw ProfileError(shown_path(name) + " is larger than 1 MiB, which no profile list is; not read");
    return text->take_bytes();
}

// Whether `root` has the list `name`: a link to nothing is none, but one
// that leads where the list's owner may not look is a list that cannot
// be read, which its read then says.
bool has_list(const std::u16string& root, std::u16string_view name) {
    const std::u16string path = join_path(root, name);
    return path_info(path).kind != PathKind::Missing && !leads_nowhere(path);
}

// `path` as a group's database holds it, relative to `root` unless it is
// absolute.
std::u16string member_folder(const std::u16string& root, const std::string& path) {
    const std::u16string folder = name_from_bytes(path);
    if (!folder.empty() && is_path_separator(folder.front())) return folder;
    return join_path(root, folder);
}

// `path` without the separators that may end a folder's name ("DIR/"),
// a root left whole.
std::u16string_view without_final_separators(std::u16string_view path) {
    while (path.size() > 1 && is_path_separator(path.back())) path.remove_suffix(1);
    return path;
}

// The profiles of each group the list's profiles name, after them, but
// none that profiles.ini lists already (the one that opens the group). A
// database that cannot be read is a problem of its own; the list's
// profiles stand.
void read_groups(Catalog& catalog, std::size_t first, const std::u16string& root,
                 const std::vector<std::string>& store_ids) {
    for (const std::string& store_id : store_ids) {
        std::u16string database;
        try {
            database = group_database(root, store_id);
            for (const GroupMember& member : group_members(database)) {
                std::u16string folder = member_folder(root, member.path);
                const bool listed = std::any_of(catalog.profiles.begin() + static_cast<std::ptrdiff_t>(first),
                                                catalog.profiles.end(), [&](const Profile& profile) {
                                                    return without_final_separators(profile.folder) ==
                                                           without_final_separators(folder);
                                                });
                if (listed) continue;
                // The group is the list's: its installation, its owner.
                const Profile& of_the_list = catalog.profiles[first];
                catalog.profiles.push_back(Profile{member.name, std::move(folder), false, root, of_the_list.installation,
                                                   of_the_list.list, store_id});
            }
        } catch (const Error& e) {
            catalog.problems.push_back((database.empty() ? shown_path(root) : shown_path(database)) + ": " + e.what());
        }
    }
}

// The lists are read with the rights of the root folder's owner, when the
// tool runs as root and another user owns it (Identity.h): a link at a
// list's name leads only where that user could read.
void read_root(Catalog& catalog, const Installation& installation, const std::u16string& root) {
    const std::optional<FolderOwner> owner = owner_to_work_as(root);
    const std::unique_ptr<AssumedUser> owner_identity = owner ? std::make_unique<AssumedUser>(owner->user) : nullptr;
    if (!has_list(root, u"profiles.ini")) return;
    catalog.lists.push_back(join_path(root, u"profiles.ini"));
    try {
        const std::string profiles_ini = list_text(root, u"profiles.ini");
        const std::string installs_ini = has_list(root, u"installs.ini") ? list_text(root, u"installs.ini") : "";
        const std::size_t first = catalog.profiles.size();
        std::vector<std::string> store_ids;
        for (ListedProfile& listed : list_profiles(root, profiles_ini, installs_ini)) {
            catalog.profiles.push_back({std::move(listed.name), std::move(listed.folder), listed.is_default, root,
                                        installation, join_path(root, u"profiles.ini"), {}});
            if (!listed.store_id.empty() &&
                std::find(store_ids.begin(), store_ids.end(), listed.store_id) == store_ids.end()) {
                store_ids.push_back(listed.store_id);
            }
        }
        read_groups(catalog, first, root, store_ids);
    } catch (const Error& e) {
        catalog.problems.push_back(shown_path(root) + ": " + e.what());
    }
}

// A place whose package folders cannot be listed is a problem of its own;
// the other places are still read.
void read_place(Catalog& catalog, const ProfilePlace& place) {
    std::vector<std::u16string> roots;
    try {
        roots = place_folders(place);
    } catch (const Error& e) {
        catalog.problems.push_back(shown_path(place_path(place)) + ": " + e.what());
    }
    for (const std::u16string& root : roots) read_root(catalog, place.installation, root);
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
    for (const Item& item : items) {
        if (!text.empty()) text += ", ";
        text += show(item);
    }
    return text;
}

// The places as a message's list, one a line: "/home/a/.mozilla/firefox
// (Firefox)", the folder first, where a reader's eye looks for it.
std::string places_looked_in(const std::vector<ProfilePlace>& places) {
    std::string text;
    for (const ProfilePlace& place : places) {
        text += kListItem + shown_path(place_path(place)) + " (" + installation_name(place.installation) + ")";
    }
    return text;
}

// The names as a message's list, one a line: "'work' (Firefox, Firefox
// (Snap))", each name once with the installations whose lists hold it, as
// --browser tells them apart.
std::string names_of(const std::vector<Profile>& profiles) {
    std::vector<std::pair<std::string, std::vector<Installation>>> named;
    for (const Profile& profile : profiles) {
        auto found = std::find_if(named.begin(), named.end(), [&](const auto& entry) { return entry.first == profile.name; });
        if (found == named.end()) found = named.insert(named.end(), {profile.name, {}});
        if (std::find(found->second.begin(), found->second.end(), profile.installation) == found->second.end()) {
            found->second.push_back(profile.installation);
        }
    }
    std::string names;
    for (const auto& [name, installations] : named) {
        names += kListItem + ("'" + shown_text(name) + "' (" + joined(installations, installation_name) + ")");
    }
    return names;
}

// The profile in the lists whose folder is `folder`, if any lists it, so
// that it is named as the list names it; the lists' problems (none found
// among them) do not matter here, and neither do their owners, as the
// folder was named directly.
Profile profile_at(const std::vector<ProfilePlace>& places, const std::u16string& folder) {
    for (Profile& profile : survey_places(places).profiles) {
        if (without_final_separators(profile.folder) != without_final_separators(folder)) continue;
        profile.list.clear();
        return profile;
    }
    return {folder_name(folder), folder, false, {}, {}, {}, {}};
}

std::vector<Profile> profiles_named(const std::vector<ProfilePlace>& places, std::string_view wanted) {
    const Catalog catalog = read_catalog(places);
    std::vector<Profile> matches;
    std::copy_if(catalog.profiles.begin(), catalog.profiles.end(), std::back_inserter(matches),
                 [&](const Profile& profile) { return profile.name == wanted; });
    const std::string quoted = '\'' + shown_text(wanted) + '\'';
    if (matches.empty()) {
        const std::string names = names_of(catalog.profiles);
        std::string message = "no profile or folder named " + quoted + (names.empty() ? "; the lists name none" : "; the profiles:") + names;
        for (const std::string& problem : catalog.problems) message += kListItem + problem;
        throw ProfileError(message);
    }
    if (matches.size() == 1) {
        if (const std::optional<std::string> problem = folder_problem(matches.front().folder)) {
            // "... does not exist", but "...: cannot enter: REASON", as a cause follows a name.
            const char* joint = problem->starts_with("cannot ") ? ": " : " ";
            throw ProfileError("profile " + quoted + ": its folder " + shown_path(matches.front().folder) + joint +
                               *problem);
        }
    }
    return matches;
}

}  // namespace

Catalog survey_places(const std::vector<ProfilePlace>& places) {
    Catalog catalog;
    for (const ProfilePlace& place : places) read_place(catalog, place);
    if (catalog.lists.empty()) {
        const std::string looked = places_looked_in(places);
        catalog.problems.insert(catalog.problems.begin(),
                                looked.empty() ? "no profiles.ini found: HOME is not set, so no folder to look in"
                                               : "no profiles.ini found; looked in:" + looked);
    }
    return catalog;
}

Catalog read_catalog(const std::vector<ProfilePlace>& places) {
    Catalog catalog = survey_places(places);
    if (catalog.lists.empty()) {
        std::string message;
        for (const std::string& problem : catalog.problems) message += (message.empty() ? "" : std::string(1, kListItem)) + problem;
        throw ProfileError(message);
    }
    return catalog;
}

std::vector<Profile> find_profiles(const std::vector<ProfilePlace>& places, std::string_view wanted) {
    const std::u16string as_folder = name_from_bytes(wanted);
    if (target_info(as_folder).kind == PathKind::Folder) return {profile_at(places, as_folder)};
    return profiles_named(places, wanted);
}

}  // namespace nettoyer::profile
