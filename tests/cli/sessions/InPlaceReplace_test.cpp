// The replacement of a source by its cleaned container: at every step that
// can fail, the source holds either the original or the whole cleaned
// container (with the original as FILE.bak), and no temporary stays; an
// earlier FILE.bak is replaced, or kept under a numbered name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "cli/CommandErrors.h"
#include "cli/sessions/InPlaceReplace.h"
#include "platform/Error.h"
#include "tests/support/FailingOperations.h"
#include "tests/support/ImmutableFolder.h"
#include "tests/support/TestFiles.h"

namespace nettoyer::cli {
namespace {

namespace fs = std::filesystem;
using nettoyer::test_support::read_file;
using nettoyer::test_support::TempDir;
using nettoyer::test_support::write_file;

using test_support::FailingOperations;
using test_support::Op;

// The tests run InPlaceReplace on a small folder that holds a source and its three siblings, then
// compare the bytes and the full set of names with one of a few allowed end states.
// FailingOperations makes a chosen call of a chosen operation fail and sets whether the backup is
// a hard link or a copy; system_replace_operations works on the real file system. The expect_
// helpers describe the end states, and the tables say which one each failure must leave. Tables
// that reuse the folder must reset it between cases, since a finished run removes the siblings and
// leaves a backup.
std::u16string u16(const fs::path& path) { return path.u16string(); }

class InPlaceReplaceTest : public ::testing::Test {
protected:
    // GoogleTest calls this before each test, and some tests call it again to put back the source
    // and siblings. It removes nothing, so a backup from an earlier round stays unless the test
    // deletes it.
    void SetUp() override {
        write_file(source_, original_);
        // Mode 0640 is unlike what a new file commonly gets, so a replacement that lost the
        // permissions would show.
        fs::permissions(source_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        write_file(sibling(".decompress.txt"), "unpacked");
        write_file(sibling(".decompress.delete.txt"), "cleaned text");
        // The text differs from cleaned_, so a run that took its result from this file would fail
        // expect_replaced.
        write_file(sibling(".compress.txt"), "the packed sibling, which the replacement never reads");
    }

    // The folder as SetUp makes it, for the next case of a table.
    void start_again() {
        // Deletes the folder itself, which also clears backups, numbered ones included, and then
        // makes it again under the same path, so source_ stays valid.
        fs::remove_all(dir_.path());
        fs::create_directory(dir_.path());
        SetUp();
    }

    // Appends to the whole name: "s.mozlz4" with ".bak" gives "s.mozlz4.bak", and the extension is
    // kept.
    fs::path sibling(const std::string& suffix) const { return source_.string() + suffix; }
    fs::path backup() const { return sibling(".bak"); }

    // The names in the folder.
    std::set<std::string> names() const {
        // The iterator leaves out "." and ".." but reports other names that start with a dot, so a
        // forgotten ".nettoyer-" temporary is seen.
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
    // Must list the same files as SetUp; a sibling added there has to be added here.
    std::set<std::string> names_before() const {
        return {"s.mozlz4", "s.mozlz4.decompress.txt", "s.mozlz4.decompress.delete.txt", "s.mozlz4.compress.txt"};
    }

    // The source untouched, the siblings all there, nothing else.
    void expect_unchanged() const {
        EXPECT_EQ(read_file(source_), original_);
        // Comparing the complete set also rules out a backup and any temporary, without naming
        // them.
        EXPECT_EQ(names(), names_before());
    }
    // As expect_unchanged, beside an earlier backup still holding
    // `earlier`.
    void expect_unchanged_beside_backup(const std::string& earlier) const {
        EXPECT_EQ(read_file(source_), original_);
        EXPECT_EQ(read_file(backup()), earlier);
        std::set<std::string> expected = names_before();
        expected.insert("s.mozlz4.bak");
        EXPECT_EQ(names(), expected);
    }
    // The source replaced, the original as its backup, no temporary.
    void expect_replaced() const {
        // Says nothing about the siblings, because a run that fails while removing them still
        // counts as replaced.
        EXPECT_EQ(read_file(source_), cleaned_);
        EXPECT_EQ(read_file(backup()), original_);
        expect_no_temporary();
    }
    // The source untouched, and already its own backup.
    void expect_backed_up() const {
        // The state between the two renames: the backup is in place, but the new container has not
        // yet taken the source's name.
        EXPECT_EQ(read_file(source_), original_);
        EXPECT_EQ(read_file(backup()), original_);
        expect_no_temporary();
    }
    void expect_no_temporary() const {
        for (const std::string& name : names()) EXPECT_EQ(name.find(".nettoyer-"), std::string::npos) << name;
    }

    TempDir dir_;
    // Built from dir_, so dir_ must stay declared before it; members are initialised in the order
    // of their declaration.
    const fs::path source_ = dir_ / "s.mozlz4";
    // 20008 bytes here against 5017 in cleaned_, each with its own ending, so a cut-off write, or
    // old bytes left behind a shorter text, cannot pass for either.
    const std::string original_ = std::string(20000, 'o') + "original";
    const std::string cleaned_ = std::string(5000, 'c') + "cleaned container";
};

TEST_F(InPlaceReplaceTest, ReplacesTheSourceAndKeepsTheOriginalAsBackup) {
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "hard link" : "copy");
        SetUp();
        // Taken before the run, because afterwards source_ names another file.
        const auto original_file = fs::status(source_);
        struct stat before {};
        ASSERT_EQ(::stat(source_.c_str(), &before), 0);
        FailingOperations operations(Op::None, 0, links);
        InPlaceReplace(operations, u16(source_)).run(cleaned_);

        expect_replaced();
        // The exact set shows that a complete run removes all three siblings.
        EXPECT_EQ(names(), (std::set<std::string>{"s.mozlz4", "s.mozlz4.bak"}));
        EXPECT_EQ(fs::status(source_).permissions(), original_file.permissions());
        EXPECT_EQ(fs::status(backup()).permissions(), original_file.permissions());
        struct stat kept {};
        ASSERT_EQ(::stat(backup().c_str(), &kept), 0);
        // With a hard link the backup is the original file itself, so it has the same inode
        // number. A copy is made while the original still exists and so must have another number.
        EXPECT_EQ(kept.st_ino == before.st_ino, links);
        // The next round calls SetUp, which would leave this backup in place as an earlier one.
        fs::remove(backup());
    }
}

TEST_F(InPlaceReplaceTest, AFailingStepLeavesTheOriginalOrTheWholeResult) {
    enum Expect { Unchanged, BackedUp, Replaced };
    // The occurrence counts calls of one operation from 1. Rename 1 puts the link or the copy over
    // the backup and rename 2 puts the new container over the source, so only a failure of the
    // second leaves BackedUp. Create, Write and Flush reach a second call when the backup is a
    // copy, which is a file of its own. From FlushFolder on the source is already replaced, so
    // those failures end in Replaced.
    const struct {
        const char* what;
        Op op;
        int occurrence;
        bool links;
        Expect expect;
    } cases[] = {
        {"creating the temporary", Op::Create, 1, true, Unchanged},
        {"writing the temporary: disk full", Op::Write, 1, true, Unchanged},
        {"flushing the temporary", Op::Flush, 1, true, Unchanged},
        {"linking the backup", Op::Link, 1, true, Unchanged},
        {"renaming the link over the backup", Op::Rename, 1, true, Unchanged},
        {"renaming over the source, after the link", Op::Rename, 2, true, BackedUp},
        {"reading the source for the copy", Op::Read, 1, false, Unchanged},
        {"creating the copy", Op::Create, 2, false, Unchanged},
        {"writing the copy: disk full", Op::Write, 2, false, Unchanged},
        {"flushing the copy", Op::Flush, 2, false, Unchanged},
        {"renaming the copy over the backup", Op::Rename, 1, false, Unchanged},
        {"renaming over the source, after the copy", Op::Rename, 2, false, BackedUp},
        {"flushing the folder", Op::FlushFolder, 1, true, Replaced},
        {"removing the first sibling", Op::Remove, 1, true, Replaced},
        {"removing the last sibling", Op::Remove, 3, false, Replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_again();
        // Made anew for each case, so its count of calls starts again.
        FailingOperations operations(c.op, c.occurrence, c.links);
        try {
            InPlaceReplace(operations, u16(source_)).run(cleaned_);
            // Reached only if run() returns although a call was to fail; without it such a case
            // could pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const CommandFailure& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.find("injected: "), 0u) << message;
            // The message must end with what is on disk. BackedUp shares its ending with
            // Unchanged, since in both the source still holds the original.
            const std::string state = c.expect != Replaced ? "this run did not replace " + source_.string()
                                                           : source_.string() + " holds the cleaned session and " +
                                                                 backup().string() + " the original";
            EXPECT_TRUE(message.ends_with(state)) << message;
        }
        switch (c.expect) {
            case Unchanged: expect_unchanged(); break;
            case BackedUp: expect_backed_up(); break;
            case Replaced: expect_replaced(); break;
        }
    }
}

// Every question the replacement asks of the file system can fail too:
// with an earlier FILE.bak to number, each failure stops the run with the
// source, FILE.bak and the siblings as they were and no temporary left.
TEST_F(InPlaceReplaceTest, AFailingQueryChangesNothing) {
    // Entry comes twice: the first call asks about a temporary's name, the second about the
    // numbered name for the earlier backup. Changing the order of these questions would shift the
    // occurrences.
    const struct {
        const char* what;
        Op op;
        int occurrence;
    } cases[] = {
        {"examining the earlier backup", Op::Info, 1},
        {"comparing it with the source", Op::SameBytes, 1},
        {"listing the numbered backups", Op::List, 1},
        {"asking whether it is the source", Op::SameFile, 1},
        {"examining a temporary's name", Op::Entry, 1},
        {"examining the numbered name", Op::Entry, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_again();
        // Differs from the source, so the numbered scheme has to keep it and gets as far as the
        // later questions.
        write_file(backup(), "an older session");
        FailingOperations operations(c.op, c.occurrence, true);
        try {
            InPlaceReplace(operations, u16(source_), BackupScheme::Numbered).run(cleaned_);
            ADD_FAILURE() << "no failure";
        } catch (const CommandFailure& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.find("injected: "), 0u) << message;
            EXPECT_TRUE(message.ends_with("this run did not replace " + source_.string())) << message;
        }
        expect_unchanged_beside_backup("an older session");
    }
}

// A name taken by anything (here a directory) is passed over; when every
// name tried is taken the replacement gives up, changing nothing.
TEST_F(InPlaceReplaceTest, TakenTemporaryNamesArePassedOver) {
    // The replacement puts ".nettoyer-" before what the name function returns, so "taken" leads to
    // this folder. The file inside would reveal a run that emptied or replaced it.
    const fs::path taken = dir_ / ".nettoyer-taken";
    fs::create_directory(taken);
    write_file(taken / "inside", "x");
    const auto system = system_replace_operations();

    int calls = 0;
    InPlaceReplace(*system, u16(source_), BackupScheme::Single, [&] {
        // The first call gives the taken name, later ones "free2", "free3" and so on, each new, so
        // the run can go on after one collision.
        return ++calls == 1 ? std::string("taken") : "free" + std::to_string(calls);
    }).run(cleaned_);
    EXPECT_EQ(read_file(source_), cleaned_);
    EXPECT_EQ(read_file(backup()), original_);
    EXPECT_EQ(names(), (std::set<std::string>{"s.mozlz4", "s.mozlz4.bak", ".nettoyer-taken"}));
    EXPECT_EQ(read_file(taken / "inside"), "x");

    // Moves the first run's backup away, so that the check at the end can tell whether the second
    // run made one.
    fs::rename(backup(), dir_ / "elsewhere");
    write_file(source_, original_);
    try {
        // This function returns the same taken name every time, so only the limit of 16 tries ends
        // the search.
        InPlaceReplace(*system, u16(source_), BackupScheme::Single, [] { return "taken"; }).run(cleaned_);
        ADD_FAILURE() << "no failure";
    } catch (const CommandFailure& e) {
        EXPECT_NE(std::string(e.what()).find("16 names tried were all taken"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_file(source_), original_);
    EXPECT_FALSE(fs::exists(backup()));
    EXPECT_EQ(read_file(taken / "inside"), "x");
}

// An earlier FILE.bak gives way to the state before this run: replaced, or
// with the numbered scheme first moved above the highest number there.
// One that holds the source's bytes is only replaced; one that is the
// source under a second name (a run stopped before its rename) too.
TEST_F(InPlaceReplaceTest, AnEarlierBackupIsReplacedOrNumbered) {
    // The same bytes as original_. The variants below add one byte or change the first, so a
    // comparison of lengths alone, or of a common beginning alone, would be caught.
    const std::string same = std::string(20000, 'o') + "original";
    // In the row with a highest number, 1 and 7 count, while "x" and "12a" are not whole numbers
    // and are passed over; the next name is therefore .bak.8 and not .bak.13. Where kept_as is
    // empty, no numbered copy of the earlier backup may appear.
    const struct {
        const char* what;
        BackupScheme scheme;
        std::string earlier;  // "=" for a hard link of the source
        std::set<std::string> numbered_before;
        std::optional<std::string> kept_as;
        bool same_bytes;
    } cases[] = {
        {"replaced", BackupScheme::Single, "an older session", {}, std::nullopt, false},
        {"replaced, numbered ones there", BackupScheme::Single, "an older session", {"s.mozlz4.bak.1"}, std::nullopt,
         false},
        {"numbered, the first", BackupScheme::Numbered, "an older session", {}, "s.mozlz4.bak.1", false},
        {"numbered above the highest",
         BackupScheme::Numbered,
         "an older session",
         {"s.mozlz4.bak.1", "s.mozlz4.bak.7", "s.mozlz4.bak.x", "s.mozlz4.bak.12a"},
         "s.mozlz4.bak.8",
         false},
        {"numbered, the same bytes", BackupScheme::Numbered, same, {}, std::nullopt, true},
        {"numbered, the same bytes and one more", BackupScheme::Numbered, same + "X", {}, "s.mozlz4.bak.1", false},
        {"numbered, one byte differing", BackupScheme::Numbered, "X" + same.substr(1), {}, "s.mozlz4.bak.1", false},
        {"numbered, the source itself", BackupScheme::Numbered, "=", {}, std::nullopt, true},
    };
    const auto system = system_replace_operations();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_again();
        if (c.earlier == "=") {
            fs::create_hard_link(source_, backup());
        } else {
            write_file(backup(), c.earlier);
        }
        // 30 hours or 108000 seconds back, so it cannot be mistaken for a time set during the run.
        // Whole seconds let the comparison below be exact.
        const std::time_t day_ago = std::time(nullptr) - 30 * 3600;
        const struct timespec times[2] = {{day_ago, 0}, {day_ago, 0}};
        // In the hard link case this also changes the source's time, since both names lead to one
        // file.
        ASSERT_EQ(::utimensat(AT_FDCWD, backup().c_str(), times, 0), 0);
        for (const std::string& name : c.numbered_before) write_file(dir_ / name, name);
        // Read now, because the run puts the original under this name.
        const std::string earlier_bytes = read_file(backup());

        InPlaceReplace replacement(*system, u16(source_), c.scheme);
        ASSERT_EQ(replacement.refusal(), std::nullopt);
        const std::optional<EarlierBackup> earlier = replacement.run(cleaned_);
        // An ASSERT, as the lines after it dereference the result.
        ASSERT_TRUE(earlier.has_value());
        EXPECT_EQ(earlier->same_bytes, c.same_bytes);
        // The time reported is that of the backup found before the run, not of the one that took
        // its place.
        EXPECT_EQ(earlier->modified, day_ago);
        expect_replaced();
        std::set<std::string> expected = {"s.mozlz4", "s.mozlz4.bak"};
        expected.insert(c.numbered_before.begin(), c.numbered_before.end());
        if (c.kept_as) {
            ASSERT_TRUE(earlier->kept_as.has_value());
            EXPECT_EQ(*earlier->kept_as, u16(dir_ / *c.kept_as));
            EXPECT_EQ(read_file(dir_ / *c.kept_as), earlier_bytes);
            expected.insert(*c.kept_as);
        } else {
            EXPECT_FALSE(earlier->kept_as.has_value());
        }
        // No name may be missing or extra: the old numbered files stay, and the siblings are gone.
        EXPECT_EQ(names(), expected);
    }
}

// A run that stops after the earlier backup was moved to its numbered name
// moves it back; one stopped by the check changes no name at all.
TEST_F(InPlaceReplaceTest, AStopLeavesTheEarlierBackupWhereItWas) {
    // Here the link's rename over the backup is the second, not the first as in the failure table,
    // because the numbered scheme has already renamed the earlier backup to .bak.1. Moving it back
    // is a further rename, which must still work after the injected failure. An empty check asks
    // nothing; one that returns a text stops the run with that text as the cause.
    const struct {
        const char* what;
        Op op;
        int occurrence;
        InPlaceReplace::Check check;
        std::string message;
    } cases[] = {
        {"the link's rename over the backup fails", Op::Rename, 2, {}, "injected: cannot rename"},
        {"the check stops it", Op::None, 0, [] { return std::optional<std::string>("the profile was taken"); },
         "the profile was taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_again();
        write_file(backup(), "an older session");
        FailingOperations operations(c.op, c.occurrence, true);
        try {
            InPlaceReplace(operations, u16(source_), BackupScheme::Numbered).run(cleaned_, c.check);
            ADD_FAILURE() << "no failure";
        } catch (const CommandFailure& e) {
            EXPECT_EQ(std::string(e.what()), c.message + "; this run did not replace " + source_.string());
        }
        // The exact set of names also shows that no .bak.1 is left.
        expect_unchanged_beside_backup("an older session");
    }
}

TEST_F(InPlaceReplaceTest, RefusesWhenTheBackupIsNoFileOrTheSourceIsALink) {
    const auto system = system_replace_operations();
    EXPECT_EQ(InPlaceReplace(*system, u16(source_)).refusal(), std::nullopt);

    const std::string never = ", which is never replaced; move it away and run again";
    const struct {
        const char* what;
        // A plain function pointer, so these lambdas capture nothing and get both paths as
        // arguments.
        void (*make)(const fs::path& source, const fs::path& backup);
        std::optional<std::string> refusal;
    } cases[] = {
        {"a file", [](const fs::path&, const fs::path& b) { write_file(b, ""); }, std::nullopt},
        {"a directory", [](const fs::path&, const fs::path& b) { fs::create_directory(b); },
         backup().string() + " is a folder" + never},
        {"a dangling link", [](const fs::path&, const fs::path& b) { fs::create_symlink("nowhere", b); },
         backup().string() + " is a symbolic link" + never},
        {"a link to the source", [](const fs::path& s, const fs::path& b) { fs::create_symlink(s.filename(), b); },
         backup().string() + " is a symbolic link" + never},
        {"a FIFO", [](const fs::path&, const fs::path& b) { ::mkfifo(b.c_str(), 0600); },
         backup().string() + " is no regular file" + never},
        {"the source a link",
         [](const fs::path& s, const fs::path&) {
             // The source is renamed and a link takes its place. The link's target is a bare file
             // name, which resolves within the link's own folder.
             fs::rename(s, s.string() + ".target");
             fs::create_symlink(s.filename().string() + ".target", s);
         },
         "is a symbolic link; name the file it leads to"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.make(source_, backup());
        // Only refusal() is called, so nothing is replaced and the case's entry is still there to
        // be removed.
        EXPECT_EQ(InPlaceReplace(*system, u16(source_)).refusal(), c.refusal);
        // remove_all deletes a folder, or a link without following it, and accepts a missing name.
        // The source goes too: if it stayed a link, the next SetUp would write through it to the
        // target.
        fs::remove_all(backup());
        fs::remove(source_);
    }
}

TEST_F(InPlaceReplaceTest, AFolderThatTakesNoNewFileChangesNothing) {
    const auto system = system_replace_operations();
    // A local object, so it is destroyed before the fixture's dir_, which deletes the folder.
    test_support::ImmutableFolder folder(dir_.path());
    if (!folder.set()) GTEST_SKIP() << "cannot make the folder immutable here";
    try {
        InPlaceReplace(*system, u16(source_)).run(cleaned_);
        ADD_FAILURE() << "no failure";
    } catch (const CommandFailure& e) {
        // Only the start is compared, because the rest of the temporary's name is not fixed.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + (dir_ / ".nettoyer-").string(), 0), 0u)
            << e.what();
    }
    expect_unchanged();
}

}  // namespace
}  // namespace nettoyer::cli
