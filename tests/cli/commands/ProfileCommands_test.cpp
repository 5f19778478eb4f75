// The profile commands as a user runs them, on profile trees made here in
// a home folder whose name holds a space and non-ASCII characters: bad
// input gets one clear line and changes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "container/MozLz4.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

// Where an in-place clean keeps the original of `file`: a profile's own
// session file in the profile's sessionstore-backups/, any other beside it.
std::filesystem::path backup_of(const std::filesystem::path& file) {
    // The test is whether the file has a sessionstore-backups/ folder beside it. For
    // w/sessionstore.jsonlz4 that gives w/sessionstore-backups/sessionstore.jsonlz4.bak. A file
    // already inside that folder has no such folder beside it and gets its .bak next to it. The
    // answer depends on the disk at the time of the call.
    const std::filesystem::path backups = file.parent_path() / "sessionstore-backups";
    if (std::filesystem::is_directory(backups)) return backups / (file.filename().string() + ".bak");
    return file.string() + ".bak";
}

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::read_file;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

// One window with two tabs, the first pinned, so a clean has one tab to remove and one to keep. It
// is plain JSON and goes through pack_container() before it is written as a session file.
const std::string kSession = R"({"version":["sessionrestore",1],"windows":[{"tabs":[{"pinned":true},{}]}]})";

// Every file under `folder`, by path, with its contents (a link's target).
std::map<std::string, std::string> tree(const fs::path& folder) {
    // A map keeps its keys sorted, so two trees compare equal whatever order the file system lists
    // them in.
    std::map<std::string, std::string> files;
    // The iterator does not go into linked folders by default, so what lies behind a link is not
    // part of the result. A test that cares about it has to take the tree of a folder that holds
    // the target itself.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // Links have to be asked for first: is_regular_file() follows a link and would report the
        // contents of its target, hiding that a link was replaced by a file.
        if (entry.is_symlink()) {
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            files[name] = read_file(entry.path());
        } else {
            // Folders get an entry as well, so an empty folder made or removed by the tool also
            // counts as a change.
            files[name] = "(folder)";
        }
    }
    return files;
}

// Each test gets a fixture of its own and so a fresh pair of temporary folders. Tests build a tree
// with list() and profile(), run the tool with run(), and often compare tree(home_) before and
// after.
class ProfileCommandsTest : public ::testing::Test {
public:  // the cases of the table set the tree up through the fixture
    // `exports` ("export NAME=VALUE; ") sets what the case needs besides HOME.
    ToolRun run(const std::string& arguments, const std::string& exports = "") const {
        // The order counts. HOME is set first so that `exports` may use $HOME, and the variables
        // that could lead to the real user's profiles are unset before `exports`, so that a case
        // can set one of them again. The run is given scratch_ as its folder, apart from home_, so
        // nothing written there shows up in tree(home_).
        return test_support::run_tool(scratch_.path(), "export HOME=" + quoted(home_) +
                                                      "; unset XDG_CONFIG_HOME APPDATA LOCALAPPDATA; " + exports +
                                                      "nettoyer " + arguments);
    }
    // What a home without any list says it looked in: a first line, then
    // the places one a line.
    std::string looked_in() const {
        // Starts with the line break and the two spaces of the indent, so each place below can be
        // added as the rest of a path.
        const std::string h = "\n  " + home_.string();
        // The text is compared whole, so the order of the places is checked too. The first one is
        // under .config because run() unsets XDG_CONFIG_HOME. A place added to the tool has to be
        // added here, and belongs in the table of places further down.
        return "no profiles.ini found; looked in:\n  " + root_.string() + " (Firefox)" + h + "/.mozilla/firefox (Firefox)" +
               h + "/snap/firefox/common/.mozilla/firefox (Firefox (Snap))" + h +
               "/.var/app/org.mozilla.firefox/.mozilla/firefox (Firefox (Flatpak))" + h +
               "/.var/app/org.mozilla.firefox/config/mozilla/firefox (Firefox (Flatpak))" + h + "/.librewolf (LibreWolf)" + h +
               "/.var/app/io.gitlab.librewolf-community/.librewolf (LibreWolf (Flatpak))" + h + "/.waterfox (Waterfox)" + h +
               "/.floorp (Floorp)" + h + "/.var/app/one.ablaze.floorp/.floorp (Floorp (Flatpak))";
    }
    // Writes the list only. The folders it names are not made, which lets a case list a profile
    // whose folder is missing.
    void list(const std::string& profiles_ini) const {
        // The loops over cases delete home_ between cases, so the root may not exist yet.
        fs::create_directories(root_);
        write_file(root_ / "profiles.ini", profiles_ini);
    }
    // A profile folder under the root with a clean shutdown's session.
    fs::path profile(const std::string& folder, bool with_session = true) const {
        fs::create_directories(root_ / folder);
        // With `with_session` false the folder stays empty, for cases about a missing session file
        // or ones that put something else at its name.
        if (with_session) write_file(root_ / folder / "sessionstore.jsonlz4", pack_container(kSession));
        return root_ / folder;
    }

    // Members are initialised in the order they are declared: home_ is built from dir_ and root_
    // from home_, so this order has to stay.
    TempDir dir_;
    TempDir scratch_;
    // The space and the accented letters make each run test quoting and the handling of path bytes
    // as well.
    const fs::path home_ = dir_ / "mon dossier \xC3\xA9t\xC3\xA9";
    const fs::path root_ = home_ / ".config" / "mozilla" / "firefox";
};

// Makes one section of a profiles.ini: entry(0, "work", "w") is [Profile0] with Name=work and
// Path=w, taken relative to the folder of the list. It ends with a line break, so another entry,
// or one more key of the same section, can simply be appended.
std::string entry(int n, const std::string& name, const std::string& path) {
    return "[Profile" + std::to_string(n) + "]\nName=" + name + "\nIsRelative=1\nPath=" + path + "\n";
}

// The whole of standard error is compared, not a part of it, and the home folder has to be the
// same afterwards. Status 1 is for a state of the disk the command cannot work with, status 2 for
// a command line that has to be written differently.
TEST_F(ProfileCommandsTest, BadInputIsOneLineAndChangesNothing) {
    const struct {
        const char* what;
        // Runs after home_ was deleted and has to create at least that folder, directly or through
        // list() or profile(), because tree() cannot walk a folder that is not there.
        std::function<void(ProfileCommandsTest&)> setup;
        std::string arguments;
        int status;
        // A function, not a text, because most messages hold paths below a temporary folder whose
        // name is known only when the test runs.
        std::function<std::string(const ProfileCommandsTest&)> error;
    } cases[] = {
        {"no profiles.ini", [](ProfileCommandsTest& t) { fs::create_directories(t.home_); }, "profiles", 1,
         [](const ProfileCommandsTest& t) { return t.looked_in(); }},
        {"no profiles.ini, a name", [](ProfileCommandsTest& t) { fs::create_directories(t.home_); },
         "clean --profile work", 1, [](const ProfileCommandsTest& t) { return t.looked_in(); }},
        {"no profiles.ini of one browser", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); },
         "profiles --browser waterfox", 1,
         [](const ProfileCommandsTest& t) {
             // There is a list for Firefox, but with --browser only the places of the browser
             // asked for are searched, so only those are named.
             return "no profiles.ini found; looked in:\n  " + (t.home_ / ".waterfox").string() + " (Waterfox)";
         }},
        {"an empty profiles.ini", [](ProfileCommandsTest& t) { t.list(""); }, "profiles", 1,
         [](const ProfileCommandsTest& t) { return t.root_.string() + ": profiles.ini lists no profile: the file is empty"; }},
        {"a malformed profiles.ini",
         [](ProfileCommandsTest& t) { t.list("[Profile0]\nName=work\n<html>\n"); t.profile("w"); },
         "clean --in-place --profile work", 1,
         [](const ProfileCommandsTest& t) {
             return "no profile or folder named 'work'; the lists name none\n  " + t.root_.string() +
                    ": profiles.ini line 3: neither a [SECTION] nor a KEY=VALUE line";
         }},
        {"a listed folder that does not exist", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "gone")); },
         "clean --in-place --profile work", 1,
         [](const ProfileCommandsTest& t) {
             // The list is fine here, so the message names the profile and the full path its
             // relative Path= led to.
             return "profile 'work': its folder " + (t.root_ / "gone").string() + " does not exist";
         }},
        {"a profile without session files",
         [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w", false); },
         "clean --in-place --profile work", 1,
         [](const ProfileCommandsTest& t) {
             // Each of the four candidates is named with its own reason, so the user can see that
             // none was overlooked.
             return "profile 'work' (" + (t.root_ / "w").string() +
                    "): no session file the browser would read: sessionstore.jsonlz4 is missing (the browser did not "
                    "shut down cleanly, or still runs); sessionstore-backups/recovery.jsonlz4 is missing; "
                    "sessionstore-backups/recovery.baklz4 is missing; sessionstore-backups/previous.jsonlz4 is missing; "
                    "nothing done";
         }},
        {"a profile without session files, all of them",
         [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w", false); },
         "clean --all-session-files --profile work", 1,
         [](const ProfileCommandsTest& t) {
             // With --all-session-files it does not matter which file the browser would read, so
             // the message is about the folder as a whole.
             return "profile 'work' (" + (t.root_ / "w").string() + ") holds no session file; nothing done";
         }},
        {"a damaged session file to inspect",
         [](ProfileCommandsTest& t) {
             t.list(entry(0, "work", "w"));
             write_file(t.profile("w", false) / "sessionstore.jsonlz4", "mozLz40\0garbage");
         },
         "info --profile work", 1,
         [](const ProfileCommandsTest& t) {
             // `info` writes nothing in any case, so its message ends without the "nothing done"
             // that `clean` adds.
             return "profile 'work' (" + (t.root_ / "w").string() +
                    "): no session file the browser would read: sessionstore.jsonlz4 cannot be read: not a mozLz4 "
                    "container; sessionstore-backups/recovery.jsonlz4 is missing; sessionstore-backups/recovery.baklz4 "
                    "is missing; sessionstore-backups/previous.jsonlz4 is missing";
         }},
        {"a name matching no profile", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w"); },
         "clean --in-place --profile Work", 1,
         [](const ProfileCommandsTest&) {
             // Profile names are compared with their case, so 'Work' does not find 'work'. The
             // message lists the names that would have worked.
             return std::string("no profile or folder named 'Work'; the profiles:\n  'work' (Firefox)");
         }},
        {"a name matching two",
         [](ProfileCommandsTest& t) {
             // Two sections with one name but different folders, both in the Firefox list.
             // --browser could not tell them apart, so the message offers only the folder as a way
             // out, and nothing is cleaned on a guess.
             t.list(entry(0, "work", "w1") + entry(1, "work", "w2"));
             t.profile("w1");
             t.profile("w2");
         },
         "clean --in-place --profile work", 2,
         [](const ProfileCommandsTest& t) {
             return "clean: 2 profiles are named 'work'; give the profile's folder instead:\n  " +
                    (t.root_ / "w1").string() + " (Firefox)\n  " + (t.root_ / "w2").string() + " (Firefox)";
         }},
        {"a browser of no place", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w"); },
         "info --profile work --browser Zen", 2,
         [](const ProfileCommandsTest&) {
             // The message lists each accepted name, those of single packages such as firefox-snap
             // included, so a new name changes this text.
             return std::string("info: --browser takes Firefox, firefox-esr, firefox-snap, firefox-flatpak, firefox-store, LibreWolf, "
                               "librewolf-flatpak, Waterfox, Floorp or floorp-flatpak, not 'Zen'");
         }},
        {"--browser without --profile", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w"); },
         "clean --browser firefox x", 2,
         [](const ProfileCommandsTest&) { return std::string("clean: --browser needs --profile"); }},
        {"FILE and --profile", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w"); },
         "clean --profile work x", 2,
         [](const ProfileCommandsTest&) { return std::string("clean: give FILE... or --profile, not both"); }},
        {"--all-session-files without --profile", [](ProfileCommandsTest& t) { fs::create_directories(t.home_); },
         "clean --all-session-files x", 2,
         [](const ProfileCommandsTest&) { return std::string("clean: --all-session-files needs --profile"); }},
        {"info of FILE and --profile", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w"); },
         "info --profile work x", 2,
         [](const ProfileCommandsTest&) { return std::string("info: give FILE or --profile, not both"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is shared by all cases of the table, so each one starts by removing what the
        // last one built.
        fs::remove_all(home_);
        c.setup(*this);
        // Taken after the setup and before the run, so that a difference can only come from the
        // tool.
        const std::map<std::string, std::string> before = tree(home_);
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.out;
        // The first word of the arguments is the command, which the hint repeats: "clean --browser
        // firefox x" gives "clean". For "profiles" alone find() returns npos, and substr() then
        // takes the whole text.
        const std::string command = c.arguments.substr(0, c.arguments.find(' '));
        const std::string line = "nettoyer: " + c.error(*this) + "\n";
        // Only a wrong command line gets the second line pointing to the help; when the disk is
        // the reason, the help would not be of use.
        EXPECT_EQ(result.err, c.status == 2 ? line + "Try 'nettoyer " + command + " --help'.\n" : line);
        EXPECT_EQ(tree(home_), before);
    }
}

// With --unattended, a profile with nothing to clean now is one line on
// standard output and status 0, the profile as it was; anything at a
// session file's name is something, and its failure stays one.
TEST_F(ProfileCommandsTest, UnattendedTakesNothingToCleanAsSuccess) {
    const struct {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and work on the
        // fixture they are handed.
        void (*setup)(ProfileCommandsTest&);
        const char* arguments;
        int status;
        // Only a part of the line is looked for. That leaves out the paths of the temporary
        // folder, and in the --dry-run case it leaves the exact wording open.
        const char* said;  // in the one line on standard output, or on standard error for a failure
    } cases[] = {
        {"no session file yet",
         [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w", false); },
         "clean --in-place --unattended --profile work", 0, "no session file the browser would read"},
        {"no session file yet, all of them",
         [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w", false); },
         "clean --all-session-files --unattended --profile work", 0, "holds no session file; nothing done"},
        {"a folder at the session's name",
         [](ProfileCommandsTest& t) {
             // A folder stands where the session file should be. The message is the same as for an
             // empty profile, but the status is 1: the name is taken, so this is not a profile
             // that simply has no session yet.
             t.list(entry(0, "work", "w"));
             fs::create_directories(t.profile("w", false) / "sessionstore.jsonlz4");
         },
         "clean --all-session-files --unattended --profile work", 1, "holds no session file; nothing done"},
        {"a damaged session",
         [](ProfileCommandsTest& t) {
             // A session that is there but cannot be read is a failure under --unattended too, or
             // a damaged file would go unnoticed at each start.
             t.list(entry(0, "work", "w"));
             write_file(t.profile("w", false) / "sessionstore.jsonlz4", "mozLz40\0garbage");
         },
         "clean --in-place --unattended --profile work", 1, "cannot be read: not a mozLz4 container"},
        {"a name matching no profile", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w"); },
         "clean --in-place --unattended --profile Work", 1, "no profile or folder named 'Work'"},
        {"without --profile", [](ProfileCommandsTest& t) { fs::create_directories(t.home_); },
         "clean --unattended x", 2, "clean: --unattended needs --profile"},
        {"with --dry-run", [](ProfileCommandsTest& t) { t.list(entry(0, "work", "w")); t.profile("w", false); },
         "clean --dry-run --unattended --profile work", 2, "--unattended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home_);
        c.setup(*this);
        const std::map<std::string, std::string> before = tree(home_);
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        // The outcome decides the stream: a skipped clean is ordinary output, a failure belongs on
        // standard error. The other stream is checked for the success case below.
        const std::string& said = c.status == 0 ? result.out : result.err;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (c.status == 0) {
            // Exactly one line break means exactly one line, so a job that runs often adds one
            // line to its log and no more.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_EQ(result.err, "");
        }
        EXPECT_EQ(tree(home_), before);
    }
}

// Each browser and package keeps its profiles.ini in a place of its own:
// a tree laid out as the package lays it out is listed under its browser
// and place, and its profile is found by name.
TEST_F(ProfileCommandsTest, EveryPlaceIsListedUnderItsBrowserAndFound) {
    const struct {
        const char* heading;
        // Relative to home_ and in the layout of each package. Firefox and its Flatpak appear more
        // than once because they have more than one possible place.
        std::string root;  // under HOME
        // Shell text put before the command. The one case that uses it has $HOME expanded by the
        // shell and a folder name with a space, so the inner quotes are needed.
        std::string exports;
    } cases[] = {
        {"Firefox", ".config/mozilla/firefox", ""},
        {"Firefox", "xdg \xC3\xA9/mozilla/firefox", "export XDG_CONFIG_HOME=\"$HOME/xdg \xC3\xA9\"; "},
        {"Firefox", ".mozilla/firefox", ""},
        {"Firefox (Snap)", "snap/firefox/common/.mozilla/firefox", ""},
        {"Firefox (Flatpak)", ".var/app/org.mozilla.firefox/.mozilla/firefox", ""},
        {"Firefox (Flatpak)", ".var/app/org.mozilla.firefox/config/mozilla/firefox", ""},
        {"LibreWolf", ".librewolf", ""},
        {"LibreWolf (Flatpak)", ".var/app/io.gitlab.librewolf-community/.librewolf", ""},
        {"Waterfox", ".waterfox", ""},
        {"Floorp", ".floorp", ""},
        {"Floorp (Flatpak)", ".var/app/one.ablaze.floorp/.floorp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // Only one place exists at a time, so a profile that is found must have come from the
        // place under test.
        fs::remove_all(home_);
        const fs::path root = home_ / c.root;
        fs::create_directories(root / "Profiles" / "x.default-release");
        // Default=1 lands in the section entry() has just written, and is the reason the listing
        // below shows "(default)" after the name.
        write_file(root / "profiles.ini", entry(0, "default-release", "Profiles/x.default-release") + "Default=1\n");
        write_file(root / "Profiles" / "x.default-release" / "sessionstore.jsonlz4", pack_container(kSession));

        const ToolRun listing = run("profiles", c.exports);
        EXPECT_EQ(listing.status, 0) << listing.err;
        // Cuts the listing after its second line: the inner find() gives the first line break, the
        // outer one the second, and the + 1 keeps that break. The lines after it, about the
        // profile's files, are not the subject here.
        EXPECT_EQ(listing.out.substr(0, listing.out.find('\n', listing.out.find('\n') + 1) + 1),
                  std::string(c.heading) + " in " + root.string() + ":\nProfile 'default-release' (default)\n")
            << listing.out;
        const ToolRun shown = run("info --profile default-release", c.exports);
        EXPECT_EQ(shown.status, 0) << shown.err;
        // The first line alone says which profile was taken and which folder it led to.
        EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')),
                  "Profile 'default-release' (" + (root / "Profiles" / "x.default-release").string() + ")");
        // Its folder, as a shell completes it, is the same profile, named as its list names it.
        const ToolRun by_folder = run("info --profile " + quoted(root / "Profiles" / "x.default-release") + "/", c.exports);
        // The path was given with a slash at its end, which must neither hide the profile nor
        // appear in the folder printed below.
        EXPECT_EQ(by_folder.status, 0) << by_folder.err;
        EXPECT_EQ(by_folder.out.substr(0, by_folder.out.find('\n')),
                  "Profile 'default-release' (" + (root / "Profiles" / "x.default-release").string() + ")");
    }
}

// Three browsers' lists with a name in common: --browser says which is
// meant, where a name alone asks for it.
TEST_F(ProfileCommandsTest, ABrowserNarrowsToItsOwnPlaces) {
    const fs::path snap = home_ / "snap/firefox/common/.mozilla/firefox";
    const fs::path librewolf = home_ / ".librewolf";
    // The Firefox list has the common name and also "work", which no other list has, so the last
    // check can do without --browser.
    list(entry(0, "default-release", "a") + entry(1, "work", "b"));
    const fs::path firefox_profile = profile("a");
    profile("b");
    // Snap and LibreWolf get one profile each, with the common name and a folder called "p", so
    // only the place tells the two apart.
    for (const fs::path& root : {snap, librewolf}) {
        fs::create_directories(root / "p");
        write_file(root / "profiles.ini", entry(0, "default-release", "p"));
        write_file(root / "p" / "sessionstore.jsonlz4", pack_container(kSession));
    }

    const ToolRun listing = run("profiles");
    EXPECT_EQ(listing.status, 0) << listing.err;
    // The line break put in front lets the search below ask for a heading at the start of a line,
    // the very first line included.
    const std::string lines = "\n" + listing.out;
    // Each search starts from the last match, so the headings have to come in this order. After a
    // miss it is npos, and the later searches fail as well.
    std::size_t at = 0;
    for (const std::string& heading : {"Firefox in " + root_.string(), "Firefox (Snap) in " + snap.string(),
                                       "LibreWolf in " + librewolf.string()}) {
        // The profile's name ends its line here: without Default=1 in the list there is no
        // "(default)" after it.
        at = lines.find("\n" + heading + ":\nProfile 'default-release'\n", at);
        EXPECT_NE(at, std::string::npos) << heading << "\n" << listing.out;
    }
    // The names of browsers, unlike those of profiles, are taken in either case.
    EXPECT_EQ(run("profiles --names --browser LIBREWOLF").out, "default-release\n");
    // "firefox" covers its packages too: two names come from the ordinary list and the third from
    // the Snap. A name that appears twice is printed twice.
    EXPECT_EQ(run("profiles --names --browser firefox").out, "default-release\nwork\ndefault-release\n");

    const std::map<std::string, std::string> before = tree(home_);
    // Three profiles match, in places of different browsers, so here the message offers --browser
    // as well as the folder.
    const ToolRun refused = run("clean --profile default-release");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "nettoyer: clean: 3 profiles are named 'default-release'; give --browser NAME or the profile's folder "
              "instead:\n  " + firefox_profile.string() + " (Firefox)\n  " + (snap / "p").string() + " (Firefox (Snap))\n  " +
                  (librewolf / "p").string() + " (LibreWolf)\nTry 'nettoyer clean --help'.\n");
    // --browser alone does not settle it: LibreWolf is gone from the candidates, but the ordinary
    // Firefox and the Snap both remain, so the answer is still status 2.
    const ToolRun still = run("info --profile default-release --browser Firefox");
    EXPECT_EQ(still.status, 2);
    EXPECT_NE(still.err.find("2 profiles are named 'default-release'; give --browser NAME or the profile's folder "
                             "instead:\n  " + firefox_profile.string() + " (Firefox)\n  " + (snap / "p").string() +
                             " (Firefox (Snap))\n"),
              std::string::npos)
        << still.err;
    // The name of one package narrows further than that of its browser and leaves a single
    // profile. The path in the output shows which one it was.
    const ToolRun snapped = run("info --profile default-release --browser Firefox-Snap --json");
    EXPECT_EQ(snapped.status, 0) << snapped.err;
    EXPECT_NE(snapped.out.find("/snap/firefox/common/.mozilla/firefox/p/sessionstore.jsonlz4"), std::string::npos)
        << snapped.out;
    // Refused and reading commands alike must have left the tree as it was, before the one that
    // writes is run.
    EXPECT_EQ(tree(home_), before);

    const ToolRun cleaned = run("clean --profile default-release --browser librewolf --in-place");
    EXPECT_EQ(cleaned.status, 0) << cleaned.err;
    // The expected tree is the old one with one file added and one changed. Comparing whole trees
    // this way also shows that the Firefox profiles of the same name were not touched.
    std::map<std::string, std::string> expected = before;
    // This profile has no sessionstore-backups/ folder, so the original is kept beside the file.
    expected[".librewolf/p/sessionstore.jsonlz4.bak"] = pack_container(kSession);
    // The new contents are read back from the disk, so this test says which file changed, not what
    // a clean makes of it.
    expected[".librewolf/p/sessionstore.jsonlz4"] = read_file(librewolf / "p" / "sessionstore.jsonlz4");
    EXPECT_EQ(tree(home_), expected);
    // Only one list names "work", so the name is enough.
    EXPECT_EQ(run("info --profile work").status, 0);
}

TEST_F(ProfileCommandsTest, AHeldProfileIsRefusedNamingTheProcess) {
    list(entry(0, "Caf\xC3\xA9 Ol\xC3\xA9", "caf\xC3\xA9 ol\xC3\xA9"));
    const fs::path folder = profile("caf\xC3\xA9 ol\xC3\xA9");
    // The folder has to exist before the lock can be taken in it, and the tree has to be read
    // after that, or the .parentlock file would count as a change. The lock is held to the end of
    // the test.
    const test_support::LockHolder browser(folder / ".parentlock");
    const std::map<std::string, std::string> before = tree(home_);
    // The profile is given once by its name and once by its folder. The message names it by its
    // name from the list both times, and the lock holds for --all-session-files as it does for the
    // single file.
    for (const std::string& arguments : {std::string("clean --in-place --profile 'Caf\xC3\xA9 Ol\xC3\xA9'"),
                                         "clean --all-session-files --profile " + quoted(folder)}) {
        SCOPED_TRACE(arguments);
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "nettoyer: profile 'Caf\xC3\xA9 Ol\xC3\xA9' (" + folder.string() +
                                  ") is in use by a browser: held by process " + std::to_string(browser.pid()) +
                                  " (.parentlock is locked); quit it first; nothing done\n");
        EXPECT_EQ(tree(home_), before);
    }
    // Listing only reads, so the lock does not stop it; it reports the same process instead.
    const ToolRun listing = run("profiles");
    EXPECT_NE(listing.out.find("  lock: held by process " + std::to_string(browser.pid())), std::string::npos)
        << listing.out;
}

// A file named inside a profile folder is that profile's: refused while a
// browser holds it, whatever --force says, and held as the browser holds
// it while it is replaced, which leaves nothing of the hold behind.
TEST_F(ProfileCommandsTest, AFileInsideAHeldProfileIsRefusedNamingTheProcess) {
    // No list is written in this test. The profile folder has to be found from the path of the
    // file alone, which is why the message gives the folder and no profile name.
    const fs::path folder = profile("p");
    fs::create_directories(folder / "sessionstore-backups");
    write_file(folder / "sessionstore-backups" / "recovery.jsonlz4", pack_container(kSession));
    // One file lies in the profile folder, the other one level deeper, and both have to lead to
    // the same .parentlock.
    const fs::path files[] = {folder / "sessionstore.jsonlz4", folder / "sessionstore-backups" / "recovery.jsonlz4"};
    {
        // The braces end the hold: when `browser` goes out of scope the lock is free again, and
        // the same files can be cleaned below.
        const test_support::LockHolder browser(folder / ".parentlock");
        const std::map<std::string, std::string> before = tree(home_);
        for (const fs::path& file : files) {
            for (const char* force : {"", "--force "}) {
                SCOPED_TRACE(file.string() + " " + force);
                const ToolRun result = run("clean --in-place " + std::string(force) + quoted(file));
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.out, "");
                EXPECT_EQ(result.err, "nettoyer: " + file.string() + ": the profile folder " + folder.string() +
                                          " is in use by a browser: held by process " + std::to_string(browser.pid()) +
                                          " (.parentlock is locked); quit it first; nothing done\n");
                EXPECT_EQ(tree(home_), before);
            }
        }
    }
    std::map<std::string, std::string> expected = tree(home_);
    // Both files belong to one profile and are cleaned in one run, so the hold taken for the first
    // must not get in the way of the second.
    const ToolRun result = run("clean --in-place " + quoted(files[0]) + " " + quoted(files[1]));
    EXPECT_EQ(result.status, 0) << result.err;
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, home_).string();
        // The old contents move to the backup's name before the next line replaces them; the other
        // way round, the backup would be expected to hold the cleaned file. Here one backup goes
        // into sessionstore-backups/ and the other stays beside its file in that same folder.
        expected[fs::relative(backup_of(file), home_).string()] = expected[name];
        expected[name] = read_file(file);
    }
    // Equal trees mean that no lock file, temporary file or folder was added beyond the two
    // backups.
    EXPECT_EQ(tree(home_), expected);
}

// Cleaning a profile before every start: a session the browser changed is
// cleaned again with the state before it as FILE.bak (the earlier one
// replaced, or numbered); one it did not change is left alone.
TEST_F(ProfileCommandsTest, AProfileCleanedAgainKeepsTheStateBeforeEachClean) {
    // The test follows three states of one file through four cleans: `first` as the browser left
    // it, `cleaned` as the tool made it, and `browsed` as a later session changed it.
    list(entry(0, "work", "w"));
    const fs::path folder = profile("w");
    const fs::path file = folder / "sessionstore.jsonlz4";
    const std::string first = read_file(file);
    ASSERT_EQ(run("clean --profile work --in-place").status, 0);
    const std::string cleaned = read_file(file);

    // A second clean of an unchanged file must not write a backup. It would put the cleaned state
    // over FILE.bak, and the first state, the one worth keeping, would be lost.
    ToolRun result = run("clean --profile work --in-place");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("  already clean: nothing to remove; left as it is\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(read_file(file), cleaned);
    EXPECT_EQ(read_file(file.string() + ".bak"), first);

    // Differs from both earlier states and has an unpinned tab again, so there is something to
    // remove and its backup can be told from the first.
    const std::string browsed = pack_container(R"({"windows":[{"tabs":[{"pinned":true},{"n":2}]}],"session":{}})");
    write_file(file, browsed);
    // With numbered backups the newest state before a clean is still FILE.bak: the earlier one
    // moves to FILE.bak.1 and `browsed` takes its place.
    result = run("clean --profile work --in-place --backup=numbered");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(" UTC, is kept as " + file.filename().string() + ".bak.1\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(read_file(file.string() + ".bak"), browsed);
    EXPECT_EQ(read_file(file.string() + ".bak.1"), first);

    // The first state is put back as if the browser had written it, to clean once more with the
    // default kind of backup.
    write_file(file, first);
    // Without --backup=numbered, FILE.bak is replaced and `browsed` is gone, which the output
    // says. FILE.bak.1 from the earlier run is left alone, so both backups now hold `first`.
    result = run("clean --profile work --in-place");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(" UTC, was replaced (--backup=numbered keeps each)\n"), std::string::npos) << result.out;
    EXPECT_EQ(read_file(file.string() + ".bak"), first);
    EXPECT_EQ(read_file(file.string() + ".bak.1"), first);
    // The same input gives the same bytes as the first clean did, which is also what lets a clean
    // file be recognised and left alone.
    EXPECT_EQ(read_file(file), cleaned);
}

// The listing's last line for a profile says which file the next start
// reads, from the same readings as the lines above it.
TEST_F(ProfileCommandsTest, TheListingNamesTheFileTheNextStartReads) {
    list(entry(0, "work", "w"));
    const fs::path folder = profile("w", false);
    // Twelve bytes that are no container: 2 for "no", 1 for the space and 9 for "container". The
    // listing gives that size below.
    write_file(folder / "sessionstore.jsonlz4", "no container");
    fs::create_directories(folder / "sessionstore-backups");
    write_file(folder / "sessionstore-backups" / "recovery.jsonlz4", pack_container(kSession));
    const ToolRun result = run("profiles");
    // A damaged session is something to report, not a failure of the listing.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("  sessionstore.jsonlz4: 12 bytes, "), std::string::npos) << result.out;
    // One line carries both halves: why the file that comes first is passed over, and which one is
    // read in its place.
    EXPECT_NE(result.out.find("\n  next start: sessionstore.jsonlz4 cannot be read: not a mozLz4 container, so the "
                              "browser reads sessionstore-backups/recovery.jsonlz4 (the state saved last while the "
                              "browser ran)\n"),
              std::string::npos)
        << result.out;
}

// A path is its bytes: a Latin-1 byte in Path= or on the command line
// names that folder, not the one whose name is the byte's U+FFFD.
TEST_F(ProfileCommandsTest, APathIsUsedAsItsBytesBesideItsReplacementDecoy) {
    // The single byte E9 is "é" in Latin-1 but not valid UTF-8. The decoy's name has the bytes EF
    // BF BD in its place, the UTF-8 form of U+FFFD.
    const std::string latin1 = "caf\xE9";
    const std::string decoy = "caf\xEF\xBF\xBD";
    // The folder is reached in three ways: through Path= in the list, as the folder given to
    // --profile, and as part of a file's path.
    for (const std::string& arguments :
         {std::string("clean --in-place --profile work"), "clean --in-place --profile " + quoted(root_ / latin1),
          "clean --in-place " + quoted(root_ / latin1 / "sessionstore.jsonlz4")}) {
        SCOPED_TRACE(arguments);
        fs::remove_all(home_);
        list(entry(0, "work", latin1));
        const fs::path real = profile(latin1);
        // The decoy is a complete profile with the same session. If the path were turned into text
        // on the way, the command would succeed on the wrong folder, and the status alone would
        // not show it.
        const fs::path decoyed = profile(decoy);
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(read_file(real / "sessionstore.jsonlz4.bak"), pack_container(kSession));
        EXPECT_EQ(read_file(decoyed / "sessionstore.jsonlz4"), pack_container(kSession));
        // Neither a changed session nor a backup may appear in the decoy; both checks are needed,
        // since a backup could be written before anything else fails.
        EXPECT_FALSE(fs::exists(decoyed / "sessionstore.jsonlz4.bak"));
        // On output the byte is written as the four characters \xE9, so the line stays valid text
        // and the folder can still be told from its decoy.
        EXPECT_NE(result.out.find("caf\\xE9"), std::string::npos) << result.out;
    }
}

// Links in a profile as the browser treats them: a linked profiles.ini
// and profile folder are followed; a linked session file the browser
// reads next is refused rather than another cleaned in its place.
TEST_F(ProfileCommandsTest, LinksAsTheBrowserTreatsThem) {
    // The real list and profile lie outside home_, and only links to them stand in the place the
    // tool searches.
    fs::create_directories(dir_ / "elsewhere" / "w");
    write_file(dir_ / "elsewhere" / "profiles.ini", entry(0, "work", "w"));
    write_file(dir_ / "elsewhere" / "w" / "sessionstore.jsonlz4", pack_container(kSession));
    fs::create_directories(root_);
    fs::create_symlink(dir_ / "elsewhere" / "profiles.ini", root_ / "profiles.ini");
    fs::create_directory_symlink(dir_ / "elsewhere" / "w", root_ / "w");
    const ToolRun listing = run("profiles");
    EXPECT_EQ(listing.status, 0) << listing.err;
    EXPECT_NE(listing.out.find("  next start: sessionstore.jsonlz4 comes first"), std::string::npos) << listing.out;
    // Links on the way to the session file are followed: the clean succeeds, and the backup is
    // found in the folder the link points to.
    const ToolRun cleaned = run("clean --in-place --profile work");
    EXPECT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(read_file(dir_ / "elsewhere" / "w" / "sessionstore.jsonlz4.bak"), pack_container(kSession));

    fs::create_directories(dir_ / "elsewhere" / "w" / "sessionstore-backups");
    // A session that can be read, as a temptation: if the tool passed over the linked file it
    // would find this one and clean it, though the browser would not read it next.
    write_file(dir_ / "elsewhere" / "w" / "sessionstore-backups" / "previous.jsonlz4", pack_container(kSession));
    write_file(dir_ / "other.jsonlz4", pack_container(kSession));
    // The name has to be free first, as create_symlink() fails on one that exists.
    fs::remove(dir_ / "elsewhere" / "w" / "sessionstore.jsonlz4");
    fs::create_symlink(dir_ / "other.jsonlz4", dir_ / "elsewhere" / "w" / "sessionstore.jsonlz4");
    // Taken of dir_, not home_: tree() does not go through links, and both the real profile and
    // the target of the link lie outside home_.
    const std::map<std::string, std::string> before = tree(dir_.path());
    const ToolRun refused = run("clean --in-place --profile work");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "nettoyer: profile 'work' (" + (root_ / "w").string() +
                               "): sessionstore.jsonlz4 is a symbolic link, which the tool does not follow, but the "
                               "browser reads it next; no other file stands in for it; nothing done\n");
    EXPECT_EQ(tree(dir_.path()), before);
}

// A profile list is read up to a mebibyte, never more, nor from a FIFO.
TEST_F(ProfileCommandsTest, AnOversizedOrEndlessListIsRefusedNamingIt) {
    for (const std::string kind : {"sparse", "fifo"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(home_);
        fs::create_directories(root_);
        if (kind == "sparse") {
            // The list begins with a good entry, so its size is the only reason left to refuse it.
            write_file(root_ / "profiles.ini", entry(0, "work", "w"));
            // Extends the file to 8 GiB of zeros, which a file system with sparse files stores
            // without using that much disk. The shift is done in std::uintmax_t because 8 << 30 is
            // 2 to the 33rd and does not fit a 32-bit int.
            fs::resize_file(root_ / "profiles.ini", std::uintmax_t{8} << 30);
        } else {
            // Nothing ever writes to this FIFO, so a plain open for reading would wait without end
            // and the test would hang, not fail.
            ASSERT_EQ(::mkfifo((root_ / "profiles.ini").c_str(), 0600), 0);
        }
        const ToolRun result = run("profiles");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        // The two are refused at different steps: the large file for its size, the FIFO because it
        // is not a regular file. Both messages name the folder of the list.
        EXPECT_EQ(result.err, "nettoyer: " + root_.string() +
                                  (kind == "sparse" ? ": profiles.ini is larger than 1 MiB, which no profile list is; not read\n"
                                                    : ": Cannot open file \"" + (root_ / "profiles.ini").string() +
                                                          "\": Invalid argument (not a regular file)\n"));
    }
}

// With --names there are no headings and no details, just the names in the order of the list and
// with their accented letters unescaped, ready for a script. The folders "a" and "b" are not made
// here, and the status is still 0.
TEST_F(ProfileCommandsTest, NamesOnlyOneALine) {
    list(entry(0, "Caf\xC3\xA9 Ol\xC3\xA9", "a") + entry(1, "work", "b"));
    const ToolRun result = run("profiles --names");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Caf\xC3\xA9 Ol\xC3\xA9\nwork\n");
}

TEST_F(ProfileCommandsTest, CleansEverySessionFileOfAProfileInPlace) {
    list(entry(0, "Caf\xC3\xA9 Ol\xC3\xA9", "caf\xC3\xA9 ol\xC3\xA9"));
    const fs::path folder = profile("caf\xC3\xA9 ol\xC3\xA9");
    fs::create_directories(folder / "sessionstore-backups");
    write_file(folder / "sessionstore-backups" / "recovery.jsonlz4", pack_container(kSession));
    // The link Firefox leaves has an address and a process number as its target, not a file, so it
    // points nowhere and can still be read. The number is that of a process that has ended, which
    // makes the lock stale, and the clean goes ahead.
    fs::create_symlink("127.0.0.1:+" + std::to_string(test_support::ended_process_id()), folder / "lock");

    const ToolRun result = run("clean -v --in-place --all-session-files --profile 'Caf\xC3\xA9 Ol\xC3\xA9'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("\n  lock: stale: the lock link"), std::string::npos) << result.out;
    // The two originals end up in the same folder by different rules, which backup_of() follows:
    // the profile's own session is moved into sessionstore-backups/, the recovery file is kept
    // beside itself.
    for (const fs::path& file : {folder / "sessionstore.jsonlz4", folder / "sessionstore-backups" / "recovery.jsonlz4"}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(read_file(backup_of(file)), pack_container(kSession));
        EXPECT_NE(read_file(file), pack_container(kSession));
        // The counts are those of kSession: one window with two tabs, of which the pinned one
        // stays. The full path at the start shows that each file has a report of its own.
        EXPECT_NE(result.out.find(file.string() + ": 1 window, 2 tabs before, 1 after (1 pinned kept)"), std::string::npos)
            << result.out;
    }
}

// A browser that quits normally leaves its lock link behind: that is no
// news on every clean or info, only under -v, wherever -v stands.
TEST_F(ProfileCommandsTest, AStaleLockIsSaidOnlyUnderVerbose) {
    list(entry(0, "work", "w"));
    // profile() makes the folder first and returns it, so the link can be made inside it in the
    // same line.
    fs::create_symlink("127.0.0.1:+" + std::to_string(test_support::ended_process_id()), profile("w") / "lock");
    // -v is tried before and after the command's name. With --json the lock is not mentioned even
    // then, as the text lines for a person have no place in that output.
    const struct {
        const char* arguments;
        const char* said;  // nullptr: nothing of the lock
    } cases[] = {
        {"clean --profile work", nullptr},
        {"clean -v --profile work", "\n  lock: stale: the lock link"},
        {"info --profile work", nullptr},
        {"info -v --profile work", "\n  lock: stale: the lock link"},
        {"-v info --profile work", "\n  lock: stale: the lock link"},
        {"-v info --json --profile work", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // The test for nullptr has to come first, because find() must not be given a null pointer.
        const bool said = c.said != nullptr && result.out.find(c.said) != std::string::npos;
        EXPECT_EQ(said, c.said != nullptr) << result.out;
        // The line before is about the wanted wording; this one makes sure that a quiet run does
        // not speak of a stale lock in other words either.
        EXPECT_EQ(result.out.find("stale") != std::string::npos, c.said != nullptr) << result.out;
    }
}

}  // namespace
}  // namespace nettoyer
