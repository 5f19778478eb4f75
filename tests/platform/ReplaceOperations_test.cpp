// The swap of two names: both files stay whole, each under the other's
// name; a link is swapped as a link, never followed; a missing name is an
// error that changes nothing.
#include "platform/ReplaceOperations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Error.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

class ExchangeTest : public ::testing::Test {
protected:
    std::u16string path(const char* name) const { return (dir_.path() / name).u16string(); }

    TempDir dir_;
    const std::unique_ptr<ReplaceOperations> operations_ = system_replace_operations();
};

TEST_F(ExchangeTest, SwapsTwoFilesWhole) {
    write_file(dir_ / "a", "first");
    write_file(dir_ / "b", "second, longer");
    ASSERT_TRUE(operations_->exchange(path("a"), path("b")));
    EXPECT_EQ(read_file(dir_ / "a"), "second, longer");
    EXPECT_EQ(read_file(dir_ / "b"), "first");
}

TEST_F(ExchangeTest, SwapsALinkWithoutFollowingIt) {
    write_file(dir_ / "a", "first");
    write_file(dir_ / "target", "target");
    fs::create_symlink(dir_ / "target", dir_ / "link");
    ASSERT_TRUE(operations_->exchange(path("a"), path("link")));
    EXPECT_TRUE(fs::is_symlink(dir_ / "a"));
    EXPECT_EQ(read_file(dir_ / "link"), "first");
    EXPECT_EQ(read_file(dir_ / "target"), "target");
}

TEST_F(ExchangeTest, AMissingNameChangesNothing) {
    write_file(dir_ / "a", "first");
    EXPECT_THROW(operations_->exchange(path("a"), path("missing")), FileCreateError);
    EXPECT_EQ(read_file(dir_ / "a"), "first");
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace nettoyer
