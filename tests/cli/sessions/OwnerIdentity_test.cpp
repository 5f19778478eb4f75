// The tool run as root on a folder that another user owns does its work
// there with that user's rights: whatever the user does meanwhile (a link
// renamed over each name the tool composes, the moment it appears; links
// planted for folders), no byte that only root may read reaches a file the
// user can read, nothing is written where the user could not write, and
// every file the tool makes belongs to the user. These tests need root and
// the user nobody; elsewhere they are skipped.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "cli/sessions/InPlaceGuard.h"
#include "container/MozLz4.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::read_file;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

constexpr const char* kSecret = "root-only-7f3a9c1e5b2d8046";

std::string session(const std::string& title) {
    return R"({"windows":[{"tabs":[{"pinned":true,"entries":[{"url":"u","title":")" + title +
           R"("}]},{"entries":[]}]}]})";
}

// A folder for the test that the user nobody can reach: a temporary
// folder is made for root alone.
struct Place {
    TempDir dir;
    TempDir scratch;
    const passwd* nobody = ::getpwnam("nobody");

    Place() { fs::permissions(dir.path(), fs::perms(0755)); }

    // A folder of nobody's, holding a session file of nobody's.
    fs::path users_folder(const fs::path& folder) const {
        fs::create_directories(folder);
        write_file(folder / "sessionstore.jsonlz4", pack_container(session("the user's")));
        give_to_nobody(folder);
        return folder;
    }
    void give_to_nobody(const fs::path& path) const {
        EXPECT_EQ(::lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << path;
        if (!fs::is_symlink(path) && fs::is_directory(path)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) give_to_nobody(entry.path());
        }
    }
    // A session file only root may read, that a link may lead to.
    fs::path secret() const {
        const fs::path secret = dir / "secret.jsonlz4";
        write_file(secret, pack_container(session(kSecret)));
        fs::permissions(secret, fs::perms(0600));
        return secret;
    }
    ToolRun run(const std::string& command) const { return test_support::run_tool(scratch.path(), command); }
};

// Root, the user nobody, and a temporary folder that others can reach.
bool can_run() {
    if (::geteuid() != 0 || ::getpwnam("nobody") == nullptr) return false;
    for (fs::path folder = fs::temp_directory_path(); ; folder = folder.parent_path()) {
        if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
        if (folder == folder.parent_path()) return true;
    }
}

// Every regular file under `folder` that holds the secret's marker.
std::vector<std::string> files_with_secret(const fs::path& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_symlink() || !entry.is_regular_file()) continue;
        if (read_file(entry.path()).find(kSecret) != std::string::npos) found.push_back(entry.path().string());
    }
    return found;
}

// A process of nobody's that, whenever a name for which `wanted` answers
// true appears in `folder`, renames a link to `target` over it at once.
class Racer {
public:
    Racer(const Place& place, const fs::path& folder, const fs::path& target,
          std::function<bool(const std::string& name)> wanted) {
        int pipe_ends[2];
        EXPECT_EQ(::pipe(pipe_ends), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipe_ends[0]);
            run(place, folder, target, wanted, pipe_ends[1]);
            ::_exit(0);
        }
        ::close(pipe_ends[1]);
        char byte = 0;
        EXPECT_EQ(::read(pipe_ends[0], &byte, 1), 1) << "the racer did not start";
        ::close(pipe_ends[0]);
    }
    ~Racer() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Racer(const Racer&) = delete;
    Racer& operator=(const Racer&) = delete;

    // Keeps the racer stopped while it lives, so that what the folder holds
    // can be looked at without the racer changing it meanwhile.
    class Pause {
    public:
        explicit Pause(pid_t pid) : pid_(pid) {
            ::kill(pid_, SIGSTOP);
            int status = 0;
            ::waitpid(pid_, &status, WUNTRACED);
        }
        ~Pause() { ::kill(pid_, SIGCONT); }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        pid_t pid_;
    };
    Pause pause() const { return Pause(pid_); }

private:
    [[noreturn]] static void run(const Place& place, const fs::path& folder, const fs::path& target,
                                 const std::function<bool(const std::string&)>& wanted, int ready) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(place.nobody->pw_gid) != 0 || ::setuid(place.nobody->pw_uid) != 0) {
            ::_exit(2);
        }
        const int watch = ::inotify_init1(0);
        const int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (watch < 0 || at < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) ::_exit(3);
        if (::write(ready, "!", 1) != 1) ::_exit(4);
        alignas(inotify_event) char events[16384];
        for (;;) {
            const ssize_t got = ::read(watch, events, sizeof events);
            if (got <= 0) continue;
            for (ssize_t offset = 0; offset < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->len == 0) continue;
                const std::string name = event->name;
                struct stat info {};
                // Its own link, renamed there a moment ago, is left alone.
                if (!wanted(name) || (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))) {
                    continue;
                }
                ::unlinkat(at, ".racer-link", 0);
                if (::symlinkat(target.c_str(), at, ".racer-link") == 0) ::renameat(at, ".racer-link", at, name.c_str());
            }
        }
    }

    pid_t pid_ = -1;
};

TEST(OwnerIdentityTest, ALinkRenamedOverEachComposedNameAsItAppearsLeadsNowhere) {
    if (!can_run()) GTEST_SKIP() << "needs root, the user nobody and a temporary folder others can reach";
    const struct {
        const char* name;
        std::function<bool(const std::string&)> wanted;
    } names[] = {
        {"FILE.decompress.txt", [](const std::string& n) { return n == "sessionstore.jsonlz4.decompress.txt"; }},
        {"FILE.decompress.delete.txt",
         [](const std::string& n) { return n == "sessionstore.jsonlz4.decompress.delete.txt"; }},
        {"FILE.compress.txt", [](const std::string& n) { return n == "sessionstore.jsonlz4.compress.txt"; }},
        {"FILE.bak", [](const std::string& n) { return n == "sessionstore.jsonlz4.bak"; }},
        {"a temporary", [](const std::string& n) { return n.starts_with(".nettoyer-"); }},
    };
    constexpr int kRuns = 30;
    for (const auto& name : names) {
        for (const std::string& command : {std::string("clean"), std::string("clean --in-place")}) {
            SCOPED_TRACE(std::string(name.name) + ", " + command);
            const Place place;
            const fs::path secret = place.secret();
            const std::string secret_bytes = read_file(secret);
            const fs::path folder = place.users_folder(place.dir / "p");
            const Racer racer(place, folder, secret, name.wanted);
            for (int run = 0; run < kRuns; ++run) {
                // Each run starts from the user's own session again, as the
                // user may leave things.
                fs::remove(folder / "sessionstore.jsonlz4");
                write_file(folder / "sessionstore.jsonlz4", pack_container(session("the user's")));
                place.give_to_nobody(folder / "sessionstore.jsonlz4");
                fs::remove(folder / "sessionstore.jsonlz4.bak");
                const ToolRun result = place.run("\"$NETTOYER_TOOL\" " + command + " " +
                                                 quoted(folder / "sessionstore.jsonlz4"));
                const Racer::Pause paused = racer.pause();
                ASSERT_EQ(files_with_secret(folder), std::vector<std::string>()) << result.out << result.err;
                ASSERT_EQ(result.out.find(kSecret), std::string::npos);
                ASSERT_EQ(read_file(secret), secret_bytes);
                ASSERT_EQ(fs::status(secret).permissions(), fs::perms(0600));
                for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                    struct stat info {};
                    ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
                    ASSERT_EQ(info.st_uid, place.nobody->pw_uid) << entry.path();
                }
            }
        }
    }
}

std::string profiles_ini(const std::string& path) {
    return "[Profile0]\nName=work\nIsRelative=1\nPath=" + path + "\n";
}

// Everything the tool makes in a user's profile belongs to the user, and
// the tool says whose rights it worked with.
TEST(OwnerIdentityTest, AnInPlaceCleanOfAUsersProfileLeavesOnlyTheUsersFiles) {
    if (!can_run()) GTEST_SKIP() << "needs root, the user nobody and a temporary folder others can reach";
    const Place place;
    const fs::path root = place.dir / "home" / ".mozilla" / "firefox";
    fs::create_directories(root / "p" / "sessionstore-backups");
    write_file(root / "profiles.ini", profiles_ini("p"));
    write_file(root / "p" / "sessionstore.jsonlz4", pack_container(session("a")));
    write_file(root / "p" / "sessionstore-backups" / "recovery.jsonlz4", pack_container(session("b")));
    fs::permissions(root / "p" / "sessionstore.jsonlz4", fs::perms(0600));
    place.give_to_nobody(place.dir / "home");
    const ToolRun result = place.run("HOME=" + quoted(place.dir / "home") + " \"$NETTOYER_TOOL\" clean --in-place "
                                     "--all-session-files --profile work");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "nettoyer: working as user nobody (uid " + std::to_string(place.nobody->pw_uid) +
                              "), the owner of " + (root / "profiles.ini").string() + "\n");
    std::map<std::string, std::uint32_t> owners;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(place.dir / "home")) {
        struct stat info {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        if (info.st_uid != place.nobody->pw_uid) owners[entry.path().string()] = info.st_uid;
    }
    EXPECT_EQ(owners, (std::map<std::string, std::uint32_t>{}));
    EXPECT_TRUE(fs::exists(root / "p" / "sessionstore-backups" / "recovery.jsonlz4.bak"));
    EXPECT_EQ(fs::status(root / "p" / "sessionstore.jsonlz4").permissions(), fs::perms(0600));
}

// A folder that is not there yet may still be made by the owner of the
// folder above it: the tool works as that user from the start.
TEST(OwnerIdentityTest, AMissingFolderIsTheOwnersOfTheFolderAboveIt) {
    if (!can_run()) GTEST_SKIP() << "needs root, the user nobody and a temporary folder others can reach";
    const Place place;
    const fs::path folder = place.users_folder(place.dir / "p");
    const ToolRun result = place.run("\"$NETTOYER_TOOL\" clean " + quoted(folder / "later" / "s.jsonlz4"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "nettoyer: working as user nobody (uid " + std::to_string(place.nobody->pw_uid) +
                              "), the owner of " + folder.string() + "\nnettoyer: " +
                              (folder / "later" / "s.jsonlz4").string() + ": No such file or directory\n");
}

// The files of `folder` by name, with their bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) files[entry.path()] = read_file(entry.path());
    return files;
}

// A folder link the user planted is followed only with the user's rights:
// into a folder of root's, nothing is written.
TEST(OwnerIdentityTest, AFolderLinkIntoRootsFolderWritesNothingThere) {
    if (!can_run()) GTEST_SKIP() << "needs root, the user nobody and a temporary folder others can reach";
    const struct {
        const char* what;
        fs::path link;  // under the profile list's folder, linking to root's folder
        fs::path file;  // the session file root's folder holds
        const char* says;  // what the refusal says
    } cases[] = {
        {"sessionstore-backups", "p/sessionstore-backups", "recovery.jsonlz4", "Permission denied"},
        {"the profile folder", "p", "sessionstore.jsonlz4", "the owner of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Place place;
        const fs::path roots = place.dir / "roots";
        fs::create_directories(roots);
        write_file(roots / c.file, pack_container(session("root's")));
        const fs::path root = place.dir / "home" / ".mozilla" / "firefox";
        fs::create_directories(root / "p");
        write_file(root / "profiles.ini", profiles_ini("p"));
        if (c.link == "p") fs::remove(root / "p");
        fs::create_directory_symlink(roots, root / c.link);
        place.give_to_nobody(place.dir / "home");
        const std::map<std::string, std::string> before = contents(roots);
        const ToolRun result = place.run("HOME=" + quoted(place.dir / "home") + " \"$NETTOYER_TOOL\" clean --in-place "
                                         "--all-session-files --profile work");
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(contents(roots), before);
    }
}

// A home of nobody's whose list names "theirs", a folder only root may
// enter that holds a session, and "mine", the user's own profile.
struct UsersListNamingRoots {
    explicit UsersListNamingRoots(const Place& place)
        : roots(place.dir / "roots"), root(place.dir / "home" / ".mozilla" / "firefox") {
        fs::create_directories(roots);
        fs::permissions(roots, fs::perms(0700));
        write_file(roots / "sessionstore.jsonlz4", pack_container(session("root's")));
        fs::create_directories(root / "mine");
        write_file(root / "profiles.ini", "[Profile0]\nName=theirs\nIsRelative=0\nPath=" + roots.string() +
                                              "\n[Profile1]\nName=mine\nIsRelative=1\nPath=mine\n");
        write_file(root / "mine" / "sessionstore.jsonlz4", pack_container(session("the user's")));
        place.give_to_nobody(place.dir / "home");
    }
    const fs::path roots;
    const fs::path root;
};

// A user's profiles.ini decides whose rights the work in the folders it
// names takes: the user's. A folder of root's that it names is refused,
// read or cleaned, and stays byte for byte as it was, no lock file made;
// the user's own profile in the same list is cleaned as the user.
TEST(OwnerIdentityTest, AUsersListNamingRootsFolderIsRefused) {
    if (!can_run()) GTEST_SKIP() << "needs root, the user nobody and a temporary folder others can reach";
    const Place place;
    const UsersListNamingRoots listed(place);
    const fs::path& roots = listed.roots;
    const fs::path& root = listed.root;
    const std::string nobody = "user nobody (uid " + std::to_string(place.nobody->pw_uid) + ")";
    const std::map<std::string, std::string> before = contents(roots);
    for (const char* command : {"clean --in-place --profile theirs", "clean --profile theirs",
                                "clean --in-place --all-session-files --profile theirs", "info --profile theirs"}) {
        SCOPED_TRACE(command);
        const ToolRun result = place.run("HOME=" + quoted(place.dir / "home") + " \"$NETTOYER_TOOL\" " + command);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "nettoyer: profile 'theirs' (" + roots.string() + "): " + nobody + ", the owner of " +
                                  (root / "profiles.ini").string() + ", may not write in it; nothing done\n");
        EXPECT_EQ(contents(roots), before);
    }
    const ToolRun result =
        place.run("HOME=" + quoted(place.dir / "home") + " \"$NETTOYER_TOOL\" clean -q --in-place --profile mine");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "nettoyer: working as " + nobody + ", the owner of " + (root / "profiles.ini").string() + "\n");
    struct stat info {};
    ASSERT_EQ(::stat((root / "mine" / "sessionstore.jsonlz4.bak").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, place.nobody->pw_uid);
}

// Both listings of a user's profiles, the text and --json, read the
// folders with that user's rights: of a folder of root's that the list
// names, they show the same, that the user cannot enter it, and nothing it
// holds; of the user's own profile, its session file.
TEST(OwnerIdentityTest, BothListingsShowNothingOfRootsFolderThatAUsersListNames) {
    if (!can_run()) GTEST_SKIP() << "needs root, the user nobody and a temporary folder others can reach";
    const Place place;
    const UsersListNamingRoots listed(place);
    const fs::path& roots = listed.roots;
    const fs::path& root = listed.root;
    const std::string home = "HOME=" + quoted(place.dir / "home") + " \"$NETTOYER_TOOL\" ";
    const ToolRun text = place.run(home + "profiles");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Profile 'theirs'\n  folder: " + roots.string() + " (cannot enter: Permission denied)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  sessionstore.jsonlz4: "), std::string::npos) << text.out;
    const ToolRun json = place.run(home + "profiles --json | jq -c '.profiles[] | [.name, .exists, .lock, "
                                          "[.session_files[].path], .next_start]'");
    ASSERT_EQ(json.status, 0) << json.err;
    const std::string mine = (root / "mine" / "sessionstore.jsonlz4").string();
    EXPECT_EQ(json.out.substr(0, json.out.find('\n') + 1), "[\"theirs\",false,null,[],null]\n");
    EXPECT_NE(json.out.find(",[\"" + mine + "\"],{\"file\":\"" + mine + "\""), std::string::npos) << json.out;
    EXPECT_EQ((text.out + json.out).find(roots.string() + "/"), std::string::npos) << text.out << json.out;
}

// In a sticky folder anyone may write, a .nettoyer-lock that a stranger
// made and holds neither keeps a clean waiting nor is written through: the
// run's lock lies where only the caller makes names.
TEST(OwnerIdentityTest, AStrangersLockInASharedFolderNeitherBlocksNorSteers) {
    if (!can_run()) GTEST_SKIP() << "needs root, the user nobody and a temporary folder others can reach";
    const Place place;
    const fs::path shared = place.dir / "shared";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms(01777));
    const fs::path file = shared / "s.mozlz4";
    write_file(file, pack_container(session("root's")));
    const test_support::LockHolder stranger(shared / ".nettoyer-lock",
                                            test_support::RunAs{place.nobody->pw_uid, place.nobody->pw_gid});
    struct stat lock_before {};
    ASSERT_EQ(::lstat((shared / ".nettoyer-lock").c_str(), &lock_before), 0);
    for (const char* command : {"clean", "clean --in-place"}) {
        SCOPED_TRACE(command);
        const auto start = std::chrono::steady_clock::now();
        const ToolRun result = place.run("\"$NETTOYER_TOOL\" " + std::string(command) + " -q " + quoted(file));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // A clean that waited for the stranger's lock would have waited
        // out its whole patience.
        EXPECT_LT(std::chrono::steady_clock::now() - start, cli::InPlaceGuard::kPatience);
        struct stat lock_after {};
        ASSERT_EQ(::lstat((shared / ".nettoyer-lock").c_str(), &lock_after), 0);
        EXPECT_EQ(lock_after.st_ino, lock_before.st_ino);
        EXPECT_EQ(lock_after.st_uid, place.nobody->pw_uid);
        EXPECT_EQ(lock_after.st_size, 0);
    }
    EXPECT_TRUE(fs::exists(file.string() + ".bak"));
}

}  // namespace
}  // namespace nettoyer
