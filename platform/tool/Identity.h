// Working with another user's rights. When the tool runs as root on a
// folder that another user owns, whatever that user can do in the folder
// (swap a name for a link, a FIFO, a device, at any moment) must lead to
// nothing the user could not read or write alone: so the work in that
// folder is done with the owner's effective user, group and supplementary
// groups, and root's are taken back afterwards. On Windows nothing
// changes: a folder's owner there is no identity a process takes on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace nettoyer {

struct User {
    std::uint32_t id = 0;
    std::uint32_t group = 0;  // the user's own group, or the folder's when the user is unknown
    std::optional<std::string> name;  // from the user database, when it has the user
};

struct FolderOwner {
    User user;
    std::u16string owned;  // the folder (or link) that is the user's
};

// The user whose rights the work in `folder` should have, when this
// process has root's rights (an effective user id of 0): the first owner
// other than root of the folder's name (a link there, or where a link of
// root's leads) or of a folder above it (whose owner may swap what is
// below, or make it where it is missing), the working folder last for a
// relative path. Nothing when root
// owns them all, when the process is not root's, and on Windows. Raises
// std::bad_alloc only.
std::optional<FolderOwner> owner_to_work_as(const std::u16string& folder);

// The folder `file` is in, for owner_to_work_as: what precedes its last
// separator, or "." for a bare name.
std::u16string folder_holding(const std::u16string& file);

// Whether this process, with its effective identity, may make and remove
// names in the folder `folder` (write and search rights); true on Windows,
// where no identity is taken on. False when it cannot be asked. Raises
// std::bad_alloc only.
bool may_write_in(const std::u16string& folder);

// Holds another user's identity from construction to destruction: the
// supplementary groups, then the effective group, then the effective user
// are set to the user's, and put back the other way round. Only the
// effective identities change: the real and saved ones stay root's, so the
// user can neither signal nor trace the process meanwhile.
class AssumedUser {
public:
    // Raises Error, changing nothing, when the system refuses a step.
    explicit AssumedUser(const User& user);
    ~AssumedUser();
    AssumedUser(const AssumedUser&) = delete;
    AssumedUser& operator=(const AssumedUser&) = delete;

    const User& user() const { return user_; }

private:
    struct Saved;
    User user_;
    std::unique_ptr<Saved> saved_;
};

}  // namespace nettoyer
