// Which session file the browser reads at its next start, and why, for the
// files a profile can hold after a clean shutdown, a crash or an upgrade.
#include "profile/SessionFiles.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/TestFiles.h"

namespace nettoyer::profile {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// A check that finds every file readable but those named in `bad`.
SessionCheck readable_but(std::set<std::string> bad) {
    return [bad](const std::u16string& path) -> std::optional<std::string> {
        if (bad.contains(fs::path(path).filename().string())) return "cannot be read: the LZ4 block is damaged";
        return std::nullopt;
    };
}

void make(const TempDir& dir, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        fs::create_directories((dir / file).parent_path());
        test_support::write_file(dir / file, "x");
    }
}

TEST(SessionFilesTest, TheBrowsersOrderChoosesTheFile) {
    const std::string backups = "sessionstore-backups/";
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::set<std::string> bad;
        std::optional<std::string> chosen;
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
        ASSERT_EQ(next.file.has_value(), c.chosen.has_value()) << next.reason;
        if (c.chosen) {
            EXPECT_EQ(next.file->label, *c.chosen);
            EXPECT_EQ(next.file->path, (dir / *c.chosen).u16string());
        }
        if (!c.reason.empty()) {
            EXPECT_EQ(next.reason, c.reason);
        }
    }
}

// The browser would follow a link at a session file's name; the tool
// leaves it alone and says so.
TEST(SessionFilesTest, ALinkAtASessionFilesNameIsPassed) {
    const TempDir dir;
    make(dir, {"elsewhere.jsonlz4", "sessionstore-backups/recovery.jsonlz4"});
    fs::create_symlink(dir / "elsewhere.jsonlz4", dir / "sessionstore.jsonlz4");
    const NextSession next = next_session(dir.path().u16string(), readable_but({}));
    ASSERT_TRUE(next.file);
    EXPECT_EQ(next.file->label, "sessionstore-backups/recovery.jsonlz4");
    EXPECT_EQ(next.reason.rfind("sessionstore.jsonlz4 is a symbolic link, which the tool does not follow, so", 0), 0u)
        << next.reason;
    EXPECT_EQ(session_files(dir.path().u16string()).size(), 1u);
}

TEST(SessionFilesTest, EverySessionFileInTheBrowsersOrder) {
    const TempDir dir;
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
