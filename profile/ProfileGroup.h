// The profiles of a profile group: the browser's profile manager keeps
// them in a SQLite database, "Profile Groups/<StoreID>.sqlite" beside
// profiles.ini, whose table Profiles holds each one's path (relative to
// the folder of profiles.ini, or absolute) and name; profiles.ini lists
// only the profile that opens the group, with its StoreID=.
//
// The database is only read, and read without writing anything beside
// it, while the browser may hold it open and write it (in WAL mode, with
// its -wal and -shm files): where those files are there, the read goes
// through them and the locks, as any reader's does, and sees what the
// browser last committed; where none is there, no program has the
// database open, and it is read as a file that does not change, which
// makes no -wal or -shm of our own. SQLite is read only here; a build
// without it (the Windows one: Debian has no SQLite for MinGW) reads no
// group and says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nettoyer::profile {

struct GroupMember {
    std::string name;  // as the database holds it: UTF-8
    std::string path;  // as the database holds it: relative to the list's folder, or absolute
};

// The path of the database of the group `store_id` beside the list in
// `root`. Raises ProfileError for a StoreID that is no plain name (a
// separator, "..", a control), which would lead elsewhere.
std::u16string group_database(const std::u16string& root, std::string_view store_id);

// Every row of the table Profiles of the database `database`. Raises
// ProfileError, in one line naming no file (the caller names it), for a
// database that cannot be opened or read (damaged, no such table, held
// in exclusive mode by another program), one that stays locked past a
// moment's wait, one of more rows than any browser keeps, and in a build
// without SQLite.
std::vector<GroupMember> group_members(const std::u16string& database);

}  // namespace nettoyer::profile
