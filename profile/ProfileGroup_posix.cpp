#include <sqlite3.h>

#include <memory>

#include "platform/PathInfo.h"
#include "platform/TextConversion.h"
#include "profile/ProfileError.h"
#include "profile/ProfileGroup.h"

namespace nettoyer::profile {
namespace {

// No browser keeps more profiles than this in a group; a table of more is
// no table of its making, and is not read on.
constexpr std::size_t kMostMembers = 10000;
// A browser writing the database holds its lock for a moment only.
constexpr int kLockPatience = 250;  // milliseconds

struct CloseDatabase {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct FinishStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinishStatement>;

bool beside(const std::u16string& database, std::u16string_view suffix) {
    return path_info(database + std::u16string(suffix)).kind != PathKind::Missing;
}

// The files a program that has the database open keeps beside it: the
// WAL and its index, or a rollback journal.
bool opened_elsewhere(const std::u16string& database) {
    return beside(database, u"-wal") || beside(database, u"-shm") || beside(database, u"-journal");
}

// A WAL without its index is one a program holds in exclusive mode (or
// one a program that stopped left): a reader would have to make the index
// beside it, and is kept out all the same.
void refuse_held_wal(const std::u16string& database) {
    if (beside(database, u"-wal") && !beside(database, u"-shm")) {
        throw ProfileError("locked by another program (its -wal without a -shm); its profiles are not listed");
    }
}

// The URI of the file `bytes`: '%', '?' and '#' escaped, as the URI
// form reads them.
std::string file_uri(const std::string& bytes, const char* parameters) {
    std::string uri = "file:";
    for (const char c : bytes) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?" + parameters;
}

// SQLite's words for `code`, as the one line says it.
[[noreturn]] void fail(int code) {
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        throw ProfileError("locked by another program; its profiles are not listed");
    }
    throw ProfileError(std::string("cannot be read (") + sqlite3_errstr(code) + "); its profiles are not listed");
}

// The rows of Profiles, read through a connection opened with `parameters`.
std::vector<GroupMember> read_members(const std::string& path, const char* parameters) {
    sqlite3* opened = nullptr;
    const int open = sqlite3_open_v2(file_uri(path, parameters).c_str(), &opened,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    const Database database(opened);
    if (open != SQLITE_OK) fail(open);
    sqlite3_busy_timeout(database.get(), kLockPatience);
    sqlite3_stmt* prepared = nullptr;
    const int prepare = sqlite3_prepare_v2(database.get(), "SELECT name, path FROM Profiles ORDER BY id", -1,
                                           &prepared, nullptr);
    const Statement statement(prepared);
    if (prepare != SQLITE_OK) fail(prepare);
    std::vector<GroupMember> members;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (members.size() == kMostMembers) {
            throw ProfileError("holds more than " + std::to_string(kMostMembers) + " profiles, which no browser keeps; "
                               "its profiles are not listed");
        }
        const auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(statement.get(), column);
            return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
        };
        members.push_back({text(0), text(1)});
    }
    if (step != SQLITE_DONE) fail(step);
    return members;
}

}  // namespace

std::vector<GroupMember> group_members(const std::u16string& database) {
    const std::optional<std::string> path = name_bytes(database);
    if (!path || path->find('\0') != std::string::npos) throw ProfileError("cannot be named to SQLite");
    const auto through_its_files = [&] {
        refuse_held_wal(database);
        return read_members(*path, "mode=ro");
    };
    if (opened_elsewhere(database)) return through_its_files();
    std::vector<GroupMember> members = read_members(*path, "immutable=1");
    // A browser that opened it meanwhile may have written it under the
    // read: read again, through its files and its locks.
    if (opened_elsewhere(database)) return through_its_files();
    return members;
}

}  // namespace nettoyer::profile
