// A session file the browser encrypted: every command that reads it says so
// in one line and changes nothing (a clean's lock comes and goes), before it reads any size from it (the
// bytes after the magic would give one of billions); `start` still starts
// the browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/FolderSnapshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolRunner.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::folder_snapshot;
using test_support::quoted;
using test_support::TempDir;
using test_support::ToolRun;
using test_support::write_file;

// The magic, then bytes that read as a size field of 0xEFC5F9B0.
const std::string kEncrypted = std::string("mozEnc0\0", 8) + "\xB0\xF9\xC5\xEF" + "ciphertext, not a block";
const std::string kLine = ": encrypted by the browser: nettoyer cannot read it\n";

class EncryptedSessionTest : public ::testing::Test {
protected:
    EncryptedSessionTest() {
        fs::create_directories(session_.parent_path());
        write_file(home_ / ".mozilla/firefox/profiles.ini", "[Profile0]\nName=p\nIsRelative=1\nPath=p\nDefault=1\n");
        write_file(session_, kEncrypted);
        write_file(home_ / "stand-in", "#!/bin/sh\necho \"started $*\"\n");
        fs::permissions(home_ / "stand-in", fs::perms::owner_all);
    }
    ToolRun run(const std::string& command) const {
        return test_support::run_tool(scratch_.path(), "export HOME=" + quoted(home_) + "; unset XDG_CONFIG_HOME; cd " +
                                                           quoted(home_) + "; " + command);
    }

    TempDir scratch_;
    TempDir home_dir_;
    const fs::path home_ = home_dir_.path();
    const fs::path session_ = home_ / ".mozilla/firefox/p/sessionstore.jsonlz4";
};

TEST_F(EncryptedSessionTest, EveryCommandSaysSoAndChangesNothing) {
    const std::string commands[] = {
        "nettoyer info " + quoted(session_),
        "nettoyer info --json " + quoted(session_),
        "nettoyer info --profile p",
        "nettoyer unpack " + quoted(session_) + " -o out.json",
        "nettoyer clean " + quoted(session_),
        "nettoyer clean --in-place --force " + quoted(session_),
        "nettoyer clean --profile p --in-place",
        "nettoyer clean -n " + quoted(session_),
        "nettoyer clean -n --json --profile p",
    };
    const std::map<std::string, std::string> before = folder_snapshot(home_, test_support::FolderTimes::Ignored);
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const ToolRun result = run(command);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "nettoyer: " + session_.string() + kLine);
        EXPECT_EQ(result.out.find("bytes of text"), std::string::npos) << result.out;
        EXPECT_EQ(folder_snapshot(home_, test_support::FolderTimes::Ignored), before);
    }
}

// The browser reads what it encrypted, so it is the file its next start
// reads, which `profiles` says it cannot read; `start` says so and starts
// the browser on it, as it is.
TEST_F(EncryptedSessionTest, ProfilesTellItAndStartStartsTheBrowser) {
    ToolRun result = run("nettoyer profiles");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("  sessionstore.jsonlz4: 35 bytes, just now; encrypted by the browser: nettoyer cannot "
                              "read it\n  next start: sessionstore.jsonlz4 comes first"),
              std::string::npos)
        << result.out;
    result = run("nettoyer profiles --json");
    EXPECT_NE(result.out.find("\"problem\":\"encrypted by the browser: nettoyer cannot read it\""), std::string::npos)
        << result.out;

    const std::map<std::string, std::string> before = folder_snapshot(home_, test_support::FolderTimes::Ignored);
    result = run("nettoyer start --profile p --program ./stand-in -- x");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "nettoyer: " + session_.string() + kLine);
    EXPECT_NE(result.out.find("started --profile " + session_.parent_path().string() + " x\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(folder_snapshot(home_, test_support::FolderTimes::Ignored), before);
}

}  // namespace
}  // namespace nettoyer
