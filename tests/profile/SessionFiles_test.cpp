// Which session file the browser reads at its next start, and why, for the
// files a profile can hold after a clean shutdown, a crash or an upgrade.
#include "profile/SessionFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include <set>

#include "tests/support/TestFiles.h"

namespace nettoyer::profile {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// A check that finds every file readable but those named in `bad`.
SessionCheck readable_but(std::set<std::string> bad) {
    // The set is captured by copy, because the returned check is called after this function and
    // its parameter are gone. Only the last part of the path is compared, so "recovery.jsonlz4" in
    // `bad` matches the file inside sessionstore-backups. The text handed back reappears in the
    // expected reasons, straight after the label of the file passed over.
    return [bad](const std::u16string& path) -> std::optional<std::string> {
        if (bad.contains(fs::path(path).filename().string())) return "cannot be read: the LZ4 block is damaged";
        return std::nullopt;
    };
}

// Each file holds just "x", which is no container. That is enough because the tests pass their own
// check to next_session, and that check judges a file by its name alone.
void make(const TempDir& dir, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        // A name may carry a folder, which has to stand before the file is written. For a folder
        // that is already there the call does nothing, so several files can share one.
        fs::create_directories((dir / file).parent_path());
        test_support::write_file(dir / file, "x");
    }
}

// The rows walk down the order of candidates: the clean file, recovery.jsonlz4, recovery.baklz4,
// previous.jsonlz4, then the newest upgrade backup. A row leaves out or damages the earlier ones
// to reach a later one, and the reason has to name the candidates passed over on the way, parted
// by semicolons.
TEST(SessionFilesTest, TheBrowsersOrderChoosesTheFile) {
    const std::string backups = "sessionstore-backups/";
    const struct {
        const char* what;
        std::vector<std::string> files;
        // Bare file names, without the sessionstore-backups folder that `files` and `chosen`
        // carry.
        std::set<std::string> bad;
        std::optional<std::string> chosen;
        // Left empty where only the choice matters; the reason is then not compared.
        std::string reason;
    } cases[] = {
        {"after a clean shutdown", {"sessionstore.jsonlz4", backups + "recovery.jsonlz4", backups + "previous.jsonlz4"},
         {}, "sessionstore.jsonlz4",
         "sessionstore.jsonlz4 comes first and is readable (written at the last clean shutdown)"},
        {"after a crash", {backups + "recovery.jsonlz4", backups + "recovery.baklz4"}, {},
         backups + "recovery.jsonlz4",
         "sessionstore.jsonlz4 is missing (the browser did not shut down cleanly, or still runs), so the browser reads "
         "sessionstore-backups/recovery.jsonlz4 (the state saved last while the browser ran)"},
        {"a damaged recovery file", {backups + "recovery.jsonlz4", backups + "recovery.baklz4"}, {"recovery.jsonlz4"},
         backups + "recovery.baklz4",
         "sessionstore.jsonlz4 is missing (the browser did not shut down cleanly, or still runs); "
         "sessionstore-backups/recovery.jsonlz4 cannot be read: the LZ4 block is damaged, so the browser reads "
         "sessionstore-backups/recovery.baklz4 (the recovery file before the last one)"},
        {"a damaged clean file", {"sessionstore.jsonlz4", backups + "previous.jsonlz4"}, {"sessionstore.jsonlz4"},
         backups + "previous.jsonlz4", ""},
        {"only upgrade backups: the newest",
         {backups + "upgrade.jsonlz4-20250101000000", backups + "upgrade.jsonlz4-20261202012535"}, {},
         backups + "upgrade.jsonlz4-20261202012535", ""},
        {"the newest upgrade backup damaged: an older one is not read",
         {backups + "upgrade.jsonlz4-20250101000000", backups + "upgrade.jsonlz4-20261202012535"},
         {"upgrade.jsonlz4-20261202012535"}, std::nullopt, ""},
        {"no session file", {"prefs.js"}, {}, std::nullopt,
         "no session file the browser would read: sessionstore.jsonlz4 is missing (the browser did not shut down "
         "cleanly, or still runs); sessionstore-backups/recovery.jsonlz4 is missing; "
         "sessionstore-backups/recovery.baklz4 is missing; sessionstore-backups/previous.jsonlz4 is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        make(dir, c.files);
        const NextSession next = next_session(dir.path().u16string(), readable_but(c.bad));
        // This has to stop the row on a mismatch: next.file is read below, and an empty optional
        // must not be. The reason is printed to show what was chosen instead.
        ASSERT_EQ(next.file.has_value(), c.chosen.has_value()) << next.reason;
        if (c.chosen) {
            EXPECT_EQ(next.file->label, *c.chosen);
            // The label is relative to the profile and the path is whole, so the label joined to
            // the folder must give the path.
            EXPECT_EQ(next.file->path, (dir / *c.chosen).u16string());
        }
        if (!c.reason.empty()) {
            EXPECT_EQ(next.reason, c.reason);
        }
    }
}

// What stands at the first candidate's name, when it is no regular file:
// the browser reads through a link and from a FIFO or device, so the tool
// chooses no file behind it; a link to nothing and a folder it passes.
TEST(SessionFilesTest, WhatIsNoRegularFileAtASessionFilesName) {
    const struct {
        const char* what;
        // Gets the full path of sessionstore.jsonlz4 and puts something there that is no regular
        // file. An ASSERT that fails inside a plant leaves that lambda only, not the test.
        std::function<void(const fs::path& at)> plant;
        std::optional<std::string> chosen;
        std::string reason;
    } cases[] = {
        {"a link to a file", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "elsewhere", at); },
         std::nullopt,
         "sessionstore.jsonlz4 is a symbolic link, which the tool does not follow, but the browser reads it next; no "
         "other file stands in for it"},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, std::nullopt,
         "sessionstore.jsonlz4 is not a regular file (a FIFO, a device or a socket), but the browser reads it next; "
         "no other file stands in for it"},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, std::nullopt, ""},
        {"a link to nothing", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "gone", at); },
         "sessionstore-backups/recovery.jsonlz4",
         "sessionstore.jsonlz4 is a symbolic link to nothing, so the browser reads sessionstore-backups/recovery.jsonlz4 "
         "(the state saved last while the browser ran)"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "sessionstore-backups/recovery.jsonlz4",
         "sessionstore.jsonlz4 is a folder, so the browser reads sessionstore-backups/recovery.jsonlz4 (the state "
         "saved last while the browser ran)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        // "elsewhere" is what the first row's link leads to, while "gone" is not made, so the link
        // to it dangles. The recovery file is there in every row and readable: where no file is
        // chosen, that is due to what stands at the first name and not to the lack of a second
        // candidate.
        make(dir, {"elsewhere", "sessionstore-backups/recovery.jsonlz4"});
        c.plant(dir / "sessionstore.jsonlz4");
        // With no bad names the check passes every file, so a refusal can come only from the kind
        // of entry.
        const NextSession next = next_session(dir.path().u16string(), readable_but({}));
        ASSERT_EQ(next.file.has_value(), c.chosen.has_value()) << next.reason;
        if (c.chosen) {
            EXPECT_EQ(next.file->label, *c.chosen);
        }
        if (!c.reason.empty()) {
            EXPECT_EQ(next.reason, c.reason);
        }
        // Whatever was planted is left out of the list, even a link to a real file, so the
        // recovery file alone is counted.
        EXPECT_EQ(session_files(dir.path().u16string()).size(), 1u);
    }
}

// A sessionstore-backups that is a link is followed, as the browser
// follows it.
TEST(SessionFilesTest, ALinkedBackupsFolderIsFollowed) {
    const TempDir dir;
    // Both files are reachable only through the link made next. A link in place of the folder is
    // treated otherwise than one in place of a session file, which ends the choice.
    make(dir, {"elsewhere/recovery.jsonlz4", "elsewhere/upgrade.jsonlz4-20261202012535"});
    fs::create_directory_symlink(dir / "elsewhere", dir / "sessionstore-backups");
    const NextSession next = next_session(dir.path().u16string(), readable_but({}));
    ASSERT_TRUE(next.file) << next.reason;
    // The label goes by the name of the link and not by the folder it leads to.
    EXPECT_EQ(next.file->label, "sessionstore-backups/recovery.jsonlz4");
    EXPECT_EQ(session_files(dir.path().u16string()).size(), 2u);
}

TEST(SessionFilesTest, EverySessionFileInTheBrowsersOrder) {
    const TempDir dir;
    // The files are made in another order than the one expected. Two names merely begin like a
    // session file's, "sessionstore.jsonlz4.bak" and "recovery.jsonlz4.decompress.txt", and must
    // not be listed. The upgrade backups come last, newest first: 20261202012535 before
    // 20250101000000.
    make(dir, {"sessionstore-backups/upgrade.jsonlz4-20250101000000", "sessionstore-backups/previous.jsonlz4",
               "sessionstore-backups/upgrade.jsonlz4-20261202012535", "sessionstore.jsonlz4",
               "sessionstore.jsonlz4.bak", "sessionstore-backups/recovery.jsonlz4.decompress.txt", "times.json"});
    std::vector<std::string> labels;
    for (const SessionFile& file : session_files(dir.path().u16string())) labels.push_back(file.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"sessionstore.jsonlz4", "sessionstore-backups/previous.jsonlz4",
                                                "sessionstore-backups/upgrade.jsonlz4-20261202012535",
                                                "sessionstore-backups/upgrade.jsonlz4-20250101000000"}));
}

}  // namespace
}  // namespace nettoyer::profile
