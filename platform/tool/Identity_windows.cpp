#include "platform/tool/Identity.h"

namespace nettoyer {

// A Windows process does not take on the identity of a folder's owner;
// the system's access checks already apply to the user who runs it.
std::optional<FolderOwner> owner_to_work_as(const std::u16string&) { return std::nullopt; }

// Nothing is refused ahead: the system's own checks refuse what the user
// may not do, when it is done.
bool may_write_in(const std::u16string&) { return true; }

struct AssumedUser::Saved {};

AssumedUser::AssumedUser(const User& user) : user_(user) {}

AssumedUser::~AssumedUser() = default;

}  // namespace nettoyer
