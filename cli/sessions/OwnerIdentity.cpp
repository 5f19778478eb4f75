#include "cli/sessions/OwnerIdentity.h"

#include <set>

#include "cli/reports/Messages.h"
#include "platform/ShownText.h"

namespace nettoyer::cli {

std::unique_ptr<AssumedUser> work_as_owner(const std::u16string& folder) {
    const std::optional<FolderOwner> owner = owner_to_work_as(folder);
    if (!owner) return nullptr;
    auto assumed = std::make_unique<AssumedUser>(owner->user);
    // A command may take the same user on several times (to choose a
    // profile's file, then to clean it): it is said once.
    static std::set<std::uint32_t> said;
    if (said.insert(owner->user.id).second) {
        const std::string who = owner->user.name ? "user " + shown_text(*owner->user.name) + " (uid " +
                                                       std::to_string(owner->user.id) + ")"
                                                 : "uid " + std::to_string(owner->user.id);
        print_error("working as " + who + ", the owner of " + shown_path(owner->owned));
    }
    return assumed;
}

}  // namespace nettoyer::cli
