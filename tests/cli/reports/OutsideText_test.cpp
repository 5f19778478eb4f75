// Text that came from outside, wherever the tool shows it: each character
// that could act on a terminal (or on the direction of the text around it,
// or start a line of its own) is shown escaped. The proof: a run on names
// holding the character prints exactly what a run on names holding its
// escape, as plain characters, prints.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "container/MozLz4.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

const std::string kSession = R"({"windows":[{"tabs":[{"pinned":true,"entries":[{"url":"u","title":"t"}]}]}]})";

// A file dated in the future, so that its age reads "just now" whichever
// second each run falls in.
void write_dated(const fs::path& path, const std::string& bytes) {
    write_file(path, bytes);
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(24 * 365));
}

// A home with one profile "Qz" + PART + "Qz", each of whose names can
// take PART.
struct Home {
    TempDir dir;
    TempDir scratch;
    fs::path root = dir / "home" / ".mozilla" / "firefox";

    fs::path profile(const std::string& name, const std::string& folder, const std::string& section = "Profile0") {
        fs::create_directories(root / folder / "sessionstore-backups");
        write_file(root / "profiles.ini", "[" + section + "]\n" + (name.empty() ? "" : "Name=" + name + "\n") +
                                              "IsRelative=1\nPath=" + folder + "\n");
        write_dated(root / folder / "sessionstore.jsonlz4", pack_container(kSession));
        return root / folder;
    }
    ToolRun run(const std::string& arguments) const {
        return test_support::run_tool(scratch.path(), "export HOME=" + quoted(dir / "home") +
                                                          "; unset XDG_CONFIG_HOME APPDATA; nettoyer " + arguments);
    }
};

struct Place {
    const char* what;
    bool takes_line_feed;  // a line of profiles.ini cannot hold one
    std::function<ToolRun(Home&, const std::string& part)> run;
};

const Place kPlaces[] = {
    {"a profile's name", false,
     [](Home& home, const std::string& part) {
         home.profile("Qz" + part + "Qz", "p");
         return home.run("profiles");
     }},
    {"a profile's name in a heading", false,
     [](Home& home, const std::string& part) {
         home.profile("Qz" + part + "Qz", "p");
         return home.run("clean --profile " + test_support::quoted(fs::path("Qz" + part + "Qz")));
     }},
    {"a profile's folder", false,
     [](Home& home, const std::string& part) {
         home.profile("work", "Qz" + part + "Qz");
         return home.run("profiles");
     }},
    {"the lock link's target", true,
     [](Home& home, const std::string& part) {
         fs::create_symlink("Qz" + part + "Qz", home.profile("work", "p") / "lock");
         return home.run("profiles");
     }},
    {"a session file's name", true,
     [](Home& home, const std::string& part) {
         write_dated(home.profile("work", "p") / "sessionstore-backups" / ("upgrade.jsonlz4-Qz" + part + "Qz"),
                     pack_container(kSession));
         return home.run("profiles");
     }},
    {"a section of profiles.ini", false,
     [](Home& home, const std::string& part) {
         home.profile("", "p", "ProfileQz" + part + "Qz");
         return home.run("profiles");
     }},
    {"a file named on the command line", true,
     [](Home& home, const std::string& part) {
         return home.run("clean " + quoted(home.dir / ("Qz" + part + "Qz")));
     }},
};

const struct {
    const char* what;
    std::string raw;
    std::string shown;
} kCharacters[] = {
    {"CSI", "\x1B[2J", "\\x1B[2J"},
    {"OSC and BEL", "\x1B]0;x\x07", "\\x1B]0;x\\x07"},
    {"CR", "\r", "\\x0D"},
    {"LF", "\nlock: free", "\\x0Alock: free"},
    {"DEL", "\x7F", "\\x7F"},
    {"raw 0x9B", "\x9B" "2J", "\\x9B2J"},
    {"U+009B", "\xC2\x9B" "2J", "\\u009B2J"},
    {"U+202E", "\xE2\x80\xAE", "\\u202E"},
    {"U+2066", "\xE2\x81\xA6", "\\u2066"},
    {"U+2028", "\xE2\x80\xA8", "\\u2028"},
    {"a Latin-1 byte", "\xE9", "\\xE9"},
};

TEST(OutsideText, EachControlInEachPlaceIsShownEscaped) {
    for (const Place& place : kPlaces) {
        for (const auto& character : kCharacters) {
            if (character.raw.find('\n') != std::string::npos && !place.takes_line_feed) continue;
            SCOPED_TRACE(std::string(place.what) + ", " + character.what);
            Home raw_home;
            Home shown_home;
            const ToolRun raw = place.run(raw_home, character.raw);
            const ToolRun shown = place.run(shown_home, character.shown);
            // The homes differ only by their temporary names, which are
            // plain; the runs' outputs do only by them too.
            const auto same_home = [&](std::string text) {
                for (std::size_t at = 0; (at = text.find(raw_home.dir.path().string(), at)) != std::string::npos;) {
                    text.replace(at, raw_home.dir.path().string().size(), shown_home.dir.path().string());
                }
                return text;
            };
            EXPECT_EQ(raw.status, shown.status);
            EXPECT_EQ(same_home(raw.out), shown.out);
            EXPECT_EQ(same_home(raw.err), shown.err);
            EXPECT_NE((shown.out + shown.err).find("Qz" + character.shown + "Qz"), std::string::npos)
                << shown.out << shown.err;
        }
    }
}

}  // namespace
}  // namespace nettoyer
