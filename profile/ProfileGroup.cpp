#include "profile/ProfileGroup.h"

#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "profile/PathJoin.h"
#include "profile/ProfileError.h"

namespace nettoyer::profile {
namespace {

// A StoreID the browser makes is a few letters and digits; anything that
// could leave the folder of the groups is refused.
bool plain_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter_or_digit && c != '-' && c != '_') return false;
    }
    return true;
}

}  // namespace

std::u16string group_database(const std::u16string& root, std::string_view store_id) {
    if (!plain_name(store_id)) {
        throw ProfileError("profiles.ini: StoreID='" + shown_text(store_id) + "' is no name of a profile group");
    }
    return join_path(join_path(root, u"Profile Groups"), utf8_to_utf16(std::string(store_id)) + u".sqlite");
}

}  // namespace nettoyer::profile
