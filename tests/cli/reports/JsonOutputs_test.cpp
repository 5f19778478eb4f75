// `profiles --json` and `info --json` as a script reads them: parsed back
// by Python's json module, each documented member where the manual says.
#include <gtest/gtest.h>

#include <string>

#include "container/MozLz4.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::run_tool;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

// A session whose second window's tab has a "pinned" that is no boolean,
// and texts that JSON must escape.
const std::string kSession =
    R"({"windows":[{"tabs":[{"pinned":true,"index":1,"entries":[{"title":"A \"quoted\"\ttitle","url":"https://a.example/"}]},)"
    R"({"entries":[]}]},{"tabs":[{"pinned":"yes"}]}]})";

// Each test gets a home of its own, and compares what a short Python script prints from the tool's
// JSON with the text expected.
class JsonOutputsTest : public ::testing::Test {
protected:
    // Runs `command` with the tool's output piped into Python, which runs
    // `script` with the parsed document(s) at hand.
    ToolRun through_python(const std::string& command, const std::string& script) const {
        // The script stands between single quotes in the shell line, so it must hold none itself;
        // the scripts below use double quotes. Python ends with an error on broken JSON or a
        // missing member, so status 0 also shows that everything the script reads was there.
        return run_tool(scratch_.path(), "export HOME=" + quoted(home_) + "; unset XDG_CONFIG_HOME APPDATA; " +
                                             command + " | /usr/bin/python3 -c '" + script + "'");
    }

    TempDir dir_;
    TempDir scratch_;
    // Only a path: a test that needs folders under it creates them itself.
    const fs::path home_ = dir_ / "home";
    const fs::path root_ = home_ / ".mozilla" / "firefox";
};

TEST_F(JsonOutputsTest, ProfilesAsJson) {
    fs::create_directories(root_ / "abc.default-esr" / "sessionstore-backups");
    // The folder of the second profile is never created. It must still be listed, with "exists"
    // false, no lock, no session files and no next start.
    write_file(root_ / "profiles.ini", "[Profile0]\nName=default-esr\nIsRelative=1\nPath=abc.default-esr\nDefault=1\n"
                                       "[Profile1]\nName=gone\nIsRelative=1\nPath=gone\n");
    write_file(root_ / "abc.default-esr" / "sessionstore.jsonlz4", pack_container(kSession));
    // No session can be read from this one: its counts must be null and its "problem" set, while
    // size and time are still given.
    write_file(root_ / "abc.default-esr" / "sessionstore-backups" / "recovery.jsonlz4", "not a container");
    // A second profiles.ini, under the Snap folder, must be found in the same run and its profile
    // reported with the package "Snap".
    fs::create_directories(home_ / "snap/firefox/common/.mozilla/firefox/s");
    write_file(home_ / "snap/firefox/common/.mozilla/firefox/profiles.ini", "[Profile0]\nName=snapped\nIsRelative=1\nPath=s\n");
    // Unpacking into p, g and s fails unless there are exactly three profiles, in that order. The
    // session files are sorted by label, so their order in the JSON does not matter:
    // "sessionstore-backups/" comes before "sessionstore.jsonlz4" because "-" sorts before ".". Of
    // the reason for the next start only its presence is checked, not its wording.
    const ToolRun result = through_python(
        "nettoyer profiles --json",
        "import json, sys, os\n"
        "d = json.load(sys.stdin)\n"
        "p, g, s = d[\"profiles\"]\n"
        "print(p[\"name\"], p[\"default\"], p[\"exists\"], p[\"lock\"][\"state\"], p[\"lock\"][\"pid\"], "
        "os.path.basename(p[\"folder\"]), os.path.basename(p[\"list\"]), p[\"browser\"], p[\"package\"])\n"
        "for f in sorted(p[\"session_files\"], key=lambda f: f[\"label\"]):\n"
        "    print(f[\"label\"], f[\"windows\"], f[\"tabs\"], f[\"pinned\"], f[\"problem\"] is None, "
        "f[\"size\"] == os.path.getsize(f[\"path\"]), type(f[\"modified\"]).__name__)\n"
        "print(os.path.basename(p[\"next_start\"][\"file\"]), bool(p[\"next_start\"][\"reason\"]))\n"
        "print(g[\"name\"], g[\"default\"], g[\"exists\"], g[\"lock\"], g[\"session_files\"], g[\"next_start\"])\n"
        "print(s[\"name\"], s[\"browser\"], s[\"package\"], s[\"list\"].endswith(\"snap/firefox/common/.mozilla/firefox\"))\n"
        "print(d[\"problems\"])\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The session counts as 2 windows, 3 tabs and 1 pinned: the tab whose "pinned" is the text
    // "yes" is a tab, but not a pinned one.
    EXPECT_EQ(result.out,
              "default-esr True True free None abc.default-esr firefox Firefox None\n"
              "sessionstore-backups/recovery.jsonlz4 None None None False True int\n"
              "sessionstore.jsonlz4 2 3 1 True True int\n"
              "sessionstore.jsonlz4 True\n"
              "gone False False None [] None\n"
              "snapped Firefox Snap True\n"
              "[]\n");
}

TEST_F(JsonOutputsTest, InfoAsJsonOneDocumentALine) {
    write_file(dir_ / "s.jsonlz4", pack_container(kSession));
    // A session without windows: its text is 2 bytes long and its totals are null, yet "windows"
    // must still be a list, since the script loops over it and prints nothing.
    write_file(dir_ / "empty.jsonlz4", pack_container("{}"));
    // The script parses line by line, so a document spread over several lines, or two on one line,
    // would fail in json.loads.
    const ToolRun result = through_python(
        "nettoyer info --json " + quoted(dir_ / "s.jsonlz4") + " " + quoted(dir_ / "empty.jsonlz4"),
        "import json, sys, os\n"
        "for line in sys.stdin:\n"
        "    d = json.loads(line)\n"
        "    print(os.path.basename(d[\"file\"]), d[\"size\"] == os.path.getsize(d[\"file\"]), d[\"text_size\"], "
        "d[\"totals\"])\n"
        "    for w in d[\"windows\"]:\n"
        "        print([(t[\"pinned\"], t[\"title\"], t[\"url\"]) for t in w[\"tabs\"]])\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // text_size is the length of the unpacked JSON, hence kSession.size(). A tab without "pinned"
    // reads as False, one whose "pinned" is no boolean as None, and a tab without entries has
    // neither title nor url. Python prints strings inside a list in escaped form, so the tab
    // character in the title shows as a backslash and a t.
    EXPECT_EQ(result.out, "s.jsonlz4 True " + std::to_string(kSession.size()) +
                              " {'windows': 2, 'tabs': 3, 'pinned': 1}\n"
                              "[(True, 'A \"quoted\"\\ttitle', 'https://a.example/'), (False, None, None)]\n"
                              "[(None, None, None)]\n"
                              "empty.jsonlz4 True 2 None\n");
}

}  // namespace
}  // namespace nettoyer
