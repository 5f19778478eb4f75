// What an interrupt removes: the files still registered, and no other.
#include "platform/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/SafeReplace.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// A registered file goes; one forgotten stays, however many came and went
// before (a slot a forgotten name held is free again).
TEST(TemporaryRegistry, RemovesOnlyWhatIsStillRegistered) {
    const TempDir dir;
    for (int i = 0; i < 200; ++i) {
        const fs::path passing = dir / ("passing" + std::to_string(i));
        write_file(passing, "x");
        register_temporary(passing.u16string());
        forget_temporary(passing.u16string());
    }
    const fs::path kept = dir / "kept";
    const fs::path left = dir / "left behind";
    write_file(kept, "kept");
    write_file(left, "partial");
    register_temporary(kept.u16string());
    forget_temporary(kept.u16string());
    register_temporary(left.u16string());
    remove_registered_temporaries();
    EXPECT_EQ(read_file(kept), "kept");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(dir / "passing199"));
    forget_temporary(left.u16string());
}

// The safe replace's temporary is registered until its rename: what an
// interrupt between the two would remove is the temporary, and after the
// rename nothing.
TEST(TemporaryRegistry, ASafeReplaceLeavesNothingRegistered) {
    const TempDir dir;
    const auto operations = system_replace_operations();
    SafeReplace replace(*operations);
    const fs::path target = dir / "target";
    replace.replace(target.u16string(), "bytes");
    const std::u16string temporary = replace.write_temporary(target.u16string(), "more", {});
    remove_registered_temporaries();
    EXPECT_FALSE(fs::exists(fs::path(temporary)));
    EXPECT_EQ(read_file(target), "bytes");
    forget_temporary(temporary);
}

}  // namespace
}  // namespace nettoyer
