#include "cli/sessions/OwnerIdentity.h"

#include "cli/CommandErrors.h"
#include "cli/reports/Messages.h"
#include "platform/ShownText.h"

namespace nettoyer::cli {
namespace {

// "user alice (uid 1000)", or "uid 1000" for a user the database lacks.
std::string who(const User& user) {
    return user.name ? "user " + shown_text(*user.name) + " (uid " + std::to_string(user.id) + ")"
                     : "uid " + std::to_string(user.id);
}

}  // namespace

void OwnerIdentities::say_once(const FolderOwner& owner) {
    if (said_.insert(owner.user.id).second) {
        print_error("working as " + who(owner.user) + ", the owner of " + shown_path(owner.owned));
    }
}

std::unique_ptr<AssumedUser> OwnerIdentities::work_as_owner(const std::u16string& folder) {
    const std::optional<FolderOwner> owner = owner_to_work_as(folder);
    if (!owner) return nullptr;
    auto assumed = std::make_unique<AssumedUser>(owner->user);
    say_once(*owner);
    return assumed;
}

// The switch comes first, so that the question is the owner's; the line
// saying so only once the folder is known to be the owner's to write.
std::unique_ptr<AssumedUser> OwnerIdentities::work_as_list_owner(const std::u16string& list,
                                                                 const std::u16string& folder,
                                                                 const std::string& heading) {
    const std::optional<FolderOwner> owner = owner_to_work_as(list);
    if (!owner) return work_as_owner(folder);
    auto assumed = std::make_unique<AssumedUser>(owner->user);
    if (!may_write_in(folder)) {
        throw CommandFailure(heading + ": " + who(owner->user) + ", the owner of " + shown_path(owner->owned) +
                             ", may not write in it; nothing done");
    }
    say_once(*owner);
    return assumed;
}

}  // namespace nettoyer::cli
