/*
 * Runs clean_moz_file and clean_session_source on real files in a temporary folder, then compares
 * the returned RunOutcome with what is on disk. Products are named by appending to the source's
 * full name: ".decompress.txt" holds the unpacked text, ".decompress.delete.txt" the cleaned text
 * and ".compress.txt" the cleaned text packed again. The first tests cover reading and unpacking,
 * the next ones cleaning and saving, and the later ones held products, sources read ahead, removed
 * tabs, oversized files and siblings swapped during the run. Tests with a table reset the folder
 * or the files they judge for each case, so that no result can come from the case before.
 */
#include "session/CleaningRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "container/MozLz4.h"
#include "platform/StandardOutput.h"
#include "tests/support/ContainerBytes.h"
#include "tests/support/StdoutRedirect.h"
#include "tests/support/TestFiles.h"

namespace nettoyer {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::StdoutRedirect;
using test_support::TempDir;
using test_support::with_size_field;
using test_support::write_file;

class CleaningRunTest : public ::testing::Test {
protected:
    std::u16string source() const { return source_.u16string(); }
    // The suffix is appended and the extension is not replaced, so "session.mozlz4" gives
    // "session.mozlz4.decompress.txt".
    std::u16string sibling() const { return source() + u".decompress.txt"; }

    // Must stay declared before source_, whose initializer reads it; members are initialized in
    // order of declaration.
    TempDir dir_;
    // Only a path: no file stands here until a test writes one, which is what the missing-file
    // test relies on.
    const fs::path source_ = dir_ / "session.mozlz4";
};

// The steps after the unpack stage may well have run; what matters here is
// how the run got through the first ones.
bool went_past_unpacking(const RunOutcome& outcome) { return outcome.step > RunStep::Unpack; }

TEST_F(CleaningRunTest, CompleteRunAccountsForWhatItWrote) {
    const std::string text = R"({"windows":[{"tabs":[{"pinned":true}]}],"version":1})";
    const std::string container = pack_container(text);
    write_file(source_, container);
    const RunOutcome outcome = clean_moz_file(source());
    EXPECT_EQ(outcome.step, RunStep::Complete);
    EXPECT_EQ(outcome.message, "");
    // The two sizes measure different things: source_size is the packed container with its header,
    // unpacked_size the text inside it.
    EXPECT_EQ(outcome.source_size, static_cast<std::int64_t>(container.size()));
    EXPECT_EQ(outcome.unpacked_size, static_cast<std::int64_t>(text.size()));
    EXPECT_TRUE(outcome.diagnostics.empty());
    ASSERT_FALSE(outcome.files_written.empty());
    EXPECT_EQ(outcome.files_written.front(), sibling());
}

TEST_F(CleaningRunTest, MissingFileEndsTheRunAtOnce) {
    const RunOutcome outcome = clean_moz_file(source());
    EXPECT_EQ(outcome.step, RunStep::NoSuchFile);
    // No value, rather than 0, tells a source that was not found from one that is empty.
    EXPECT_EQ(outcome.source_size, std::nullopt);
}

TEST_F(CleaningRunTest, HeldSourceEndsTheRunAtReadingIt) {
    write_file(source_, pack_container("x"));
    const int fd = ::open(source_.c_str(), O_RDONLY);
    // An flock lock belongs to the open file description, so it conflicts with a lock asked for
    // through another open even within one process. LOCK_NB makes the test fail instead of hang if
    // the lock is taken, and fd must stay open until the run has returned, because closing it
    // gives the lock up.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const RunOutcome outcome = clean_moz_file(source());
    ::close(fd);
    EXPECT_EQ(outcome.step, RunStep::ReadSource);
    EXPECT_NE(outcome.message.find("\"" + source_.string() + "\""), std::string::npos) << outcome.message;
    EXPECT_TRUE(outcome.files_written.empty());
}

TEST_F(CleaningRunTest, UncreatableSiblingEndsTheRunAtUnpacking) {
    write_file(source_, pack_container("x"));
    // A directory at the sibling's name cannot be replaced by a regular file, whatever the user's
    // rights; a permission bit would not stop a test run as root. It also fixes the reason at the
    // end of the message.
    fs::create_directory(fs::path(sibling()));
    const RunOutcome outcome = clean_moz_file(source());
    EXPECT_EQ(outcome.step, RunStep::Unpack);
    EXPECT_EQ(outcome.message, "Cannot create file \"" + fs::path(sibling()).string() + "\": Is a directory");
}

TEST_F(CleaningRunTest, DiagnosticOnlyUnpackLetsTheRunGoOnAndKeepsTheOldSibling) {
    // Seven bytes, fewer than the 12 of a header, so there is no text to unpack and one diagnostic
    // is given.
    write_file(source_, "mozLz40");
    write_file(fs::path(sibling()), "earlier");
    std::vector<std::string> given;
    StdoutRedirect out = StdoutRedirect::to_pipe();
    RunSettings settings;
    // Each line is copied into a string, since a string_view does not own the characters it shows.
    settings.diagnose = [&](std::string_view line) { given.emplace_back(line); };
    const RunOutcome outcome = clean_moz_file(source(), settings);
    EXPECT_EQ(out.captured(), "") << "the run itself prints nothing";
    ASSERT_EQ(given.size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests a prefix; what follows
    // the colon is left open.
    EXPECT_EQ(given[0].rfind("Could not create destination memory: ", 0), 0u);
    EXPECT_TRUE(went_past_unpacking(outcome)) << outcome.message;
    EXPECT_EQ(outcome.diagnostics, given);
    // With nothing unpacked the sibling is neither rewritten nor emptied, and so must not be
    // listed as written. A damaged block differs: there the sibling is replaced by an empty one.
    EXPECT_EQ(std::count(outcome.files_written.begin(), outcome.files_written.end(), sibling()), 0);
    EXPECT_EQ(read_file(fs::path(sibling())), "earlier");
}

TEST_F(CleaningRunTest, DiagnosticWithoutStandardOutputEndsTheRunAtUnpacking) {
    write_file(source_, "mozLz40");
    // With standard output closed the diagnostic cannot be delivered. The same source gets past
    // unpacking when its callback takes the line, so the end at Unpack comes from the failed write
    // and not from the container.
    StdoutRedirect out = StdoutRedirect::closed();
    RunSettings settings;
    settings.diagnose = write_diagnostic_line;
    const RunOutcome outcome = clean_moz_file(source(), settings);
    EXPECT_EQ(outcome.step, RunStep::Unpack);
    EXPECT_FALSE(fs::exists(fs::path(sibling())));
}

TEST_F(CleaningRunTest, DamagedBlockLeavesAnEmptySibling) {
    // The extra bytes after a sound block make the whole block count as damaged: none of "some
    // text" is kept, and the unpacked size is 0 rather than 9.
    write_file(source_, pack_container("some text") + "trailing");
    write_file(fs::path(sibling()), "earlier");
    const RunOutcome outcome = clean_moz_file(source());
    EXPECT_TRUE(went_past_unpacking(outcome)) << outcome.message;
    EXPECT_EQ(outcome.unpacked_size, 0);
    EXPECT_EQ(read_file(fs::path(sibling())), "");
}

// Every way a run ends names its cause as a value, and what the container
// routines found on the way.
TEST_F(CleaningRunTest, TheOutcomeCarriesTheCauseAndTheContainersFindings) {
    const std::string session = R"({"windows":[{"tabs":[{"pinned":true}]}]})";
    const std::string good = pack_container(session);
    std::string wrong_magic = good;
    // One changed byte of the magic is enough for a finding, yet the table expects such a run to
    // complete: the fault is recorded and the block is unpacked all the same.
    wrong_magic[0] = 'X';
    std::string too_large = good;
    // Bytes 8 to 11 hold the text's size, lowest byte first, so 0x80 in byte 11 adds 2^31 and
    // takes the field past what a signed 32-bit number can hold.
    too_large[11] = '\x80';
    using F = ContainerFault;
    // `found` is independent of `step`: a finding can go with a complete run, and a run can fail
    // with no finding at all. "[1]" and "{}" are sound containers whose JSON is unfit, so their
    // lists are empty.
    const struct {
        const char* what;
        std::string source;
        bool cleaned_is_a_directory;
        RunStep step;
        RunCause cause;
        std::vector<ContainerFault> found;
    } cases[] = {
        {"a sound session", good, false, RunStep::Complete, RunCause::None, {}},
        {"a wrong magic", wrong_magic, false, RunStep::Complete, RunCause::None, {F::WrongMagic}},
        {"a damaged block", good + "x", false, RunStep::Load, RunCause::NotJson, {F::DamagedBlock}},
        {"shorter than the header", "mozLz40", false, RunStep::Load, RunCause::NoUnpackedText, {F::TooShort}},
        {"a size field of 2^31", too_large, false, RunStep::Load, RunCause::NoUnpackedText, {F::SizeTooLarge}},
        {"a root that is a list", pack_container("[1]"), false, RunStep::Load, RunCause::NotAnObject, {}},
        {"no windows", pack_container("{}"), false, RunStep::Prune, RunCause::NoWindows, {}},
        {"a pinned that is a number", pack_container(R"({"windows":[{"tabs":[{"pinned":1}]}]})"), false,
         RunStep::Prune, RunCause::PinnedNotBoolean, {}},
        {"a directory at the cleaned name", good, true, RunStep::Save, RunCause::FileError, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is made anew because the last case plants a directory, and because a sibling
        // left by one case could otherwise stand beside a later source that yields no text.
        fs::remove_all(dir_.path());
        fs::create_directory(dir_.path());
        write_file(source_, c.source);
        // The name is taken before the run, so everything up to Save succeeds and only the writing
        // of the cleaned text fails.
        if (c.cleaned_is_a_directory) fs::create_directory(source_.string() + ".decompress.delete.txt");
        StdoutRedirect out = StdoutRedirect::to_pipe();
        const RunOutcome outcome = clean_moz_file(source());
        out.captured();
        EXPECT_EQ(outcome.step, c.step) << outcome.message;
        EXPECT_EQ(outcome.cause, c.cause) << outcome.message;
        std::vector<ContainerFault> found;
        // Only the kinds of fault are compared, in the order reported; an empty list means the
        // container was found sound.
        for (const ContainerIssue& issue : outcome.container_issues) found.push_back(issue.fault);
        EXPECT_EQ(found, c.found);
    }
}

// The cleaning stages: what each way of ending leaves beside the source.

std::string crlf_lines(std::initializer_list<const char*> lines) {
    // Puts the separator between lines and none after the last, as the cleaned file has no final
    // line break: {"{", "}"} gives "{\r\n}". The first line must not be empty, because a separator
    // is added only once text holds something.
    std::string text;
    for (const char* line : lines) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

TEST_F(CleaningRunTest, CleansTheWorkedExampleByteForByte) {
    // Of the three tabs only id 1 has "pinned" true; id 2 has no such member and id 3 has false,
    // so both go. "selected" goes from the window and "other" from the root, while "version",
    // "windows" and "global" stay in their source order.
    write_file(source_, pack_container(
        R"({"version":["x",1],"windows":[{"tabs":[{"id":1,"pinned":true},{"id":2},{"id":3,"pinned":false}],)"
        R"("selected":1}],"other":1,"global":{}})"));
    const std::string original = read_file(source_);
    const RunOutcome outcome = clean_moz_file(source());
    ASSERT_EQ(outcome.step, RunStep::Complete) << outcome.message;

    const std::string cleaned = read_file(fs::path(source() + u".decompress.delete.txt"));
    EXPECT_EQ(cleaned, crlf_lines({"{", R"(  "version":[)", R"(    "x",)", "    1", "  ],", R"(  "windows":[)", "    {",
                                   R"(      "tabs":[)", "        {", R"(          "id":1,)", R"(          "pinned":true)",
                                   "        }", "      ]", "    }", "  ],", R"(  "global":{})", "}"}));
    // The packed file is judged by unpacking it, so the check does not depend on which bytes the
    // compressor chooses.
    EXPECT_EQ(unpack_container(read_file(fs::path(source() + u".compress.txt"))), cleaned);
    EXPECT_EQ(read_file(source_), original);
    // The order matters as well: files are listed as their steps wrote them, unpacked, cleaned,
    // then packed.
    EXPECT_EQ(outcome.files_written,
              (std::vector<std::u16string>{sibling(), source() + u".decompress.delete.txt", source() + u".compress.txt"}));
    EXPECT_EQ(outcome.counts.tabs_before, 3);
    EXPECT_EQ(outcome.counts.pinned_tabs, 1);
    EXPECT_EQ(outcome.cleaned_size, static_cast<std::int64_t>(cleaned.size()));
}

TEST_F(CleaningRunTest, EndsWithoutSavingWhatCannotBeCleaned) {
    // The last case is 5242880 - 14 spaces, the 14 characters of {"windows":[]} and one more
    // space: 5242881 bytes, one over the limit. Since the added space is valid JSON, only the
    // length can end that run at Load.
    const struct {
        const char* what;
        std::string text;
        RunStep step;
    } cases[] = {
        {"empty text", "", RunStep::Load},
        {"not JSON", "windows", RunStep::Load},
        {"a list at the root", R"([{"windows":[]}])", RunStep::Load},
        {"no windows", R"({"version":1,"global":{}})", RunStep::Prune},
        {"windows an object", R"({"windows":{"tabs":[]}})", RunStep::Prune},
        {"windows a string", R"({"windows":"x"})", RunStep::Prune},
        {"pinned a number", R"({"windows":[{"tabs":[{"pinned":1}]}]})", RunStep::Prune},
        {"pinned a string", R"({"windows":[{"tabs":[{"pinned":"true"}]}]})", RunStep::Prune},
        {"pinned null", R"({"windows":[{"tabs":[{"pinned":null}]}]})", RunStep::Prune},
        {"over the load limit", std::string(5242880 - 14, ' ') + R"({"windows":[]})" + " ", RunStep::Load},
    };
    const fs::path cleaned(source() + u".decompress.delete.txt");
    const fs::path packed(source() + u".compress.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both later products are planted again for each case, so finding these words afterwards
        // shows that the run neither rewrote nor emptied them.
        write_file(cleaned, "earlier cleaned");
        write_file(packed, "earlier packed");
        write_file(source_, pack_container(c.text));
        const RunOutcome outcome = clean_moz_file(source());
        EXPECT_EQ(outcome.step, c.step) << outcome.message;
        EXPECT_FALSE(outcome.message.empty());
        // With the default settings the unpacked text is written before it is judged, so it is
        // there in full even when it is too long to load or is no JSON.
        EXPECT_EQ(read_file(fs::path(sibling())), c.text);
        EXPECT_EQ(read_file(cleaned), "earlier cleaned");
        EXPECT_EQ(read_file(packed), "earlier packed");
    }
}

TEST_F(CleaningRunTest, TextAtTheLoadLimitIsCleaned) {
    const std::string text = std::string(5242880 - 14, ' ') + R"({"windows":[]})";
    // Guards the 14 in the line above: if the JSON part changed length, the text would miss the
    // limit and the test would no longer show that a text of exactly 5242880 bytes is accepted.
    ASSERT_EQ(text.size(), 5242880u);
    write_file(source_, pack_container(text));
    const RunOutcome outcome = clean_moz_file(source());
    EXPECT_EQ(outcome.step, RunStep::Complete) << outcome.message;
    // The leading spaces are gone because the text is written anew from the parsed session; an
    // empty list stays on one line.
    EXPECT_EQ(read_file(fs::path(source() + u".decompress.delete.txt")), "{\r\n  \"windows\":[]\r\n}");
}

TEST_F(CleaningRunTest, UncreatableCleanedFileEndsTheRunBeforePacking) {
    write_file(source_, pack_container(R"({"windows":[]})"));
    fs::create_directory(fs::path(source() + u".decompress.delete.txt"));
    const RunOutcome outcome = clean_moz_file(source());
    EXPECT_EQ(outcome.step, RunStep::Save);
    // Saving comes before packing, so a run that ends at Save must not have made the packed file.
    EXPECT_FALSE(fs::exists(fs::path(source() + u".compress.txt")));
}

TEST_F(CleaningRunTest, UncreatablePackedFileEndsTheRunAtPacking) {
    write_file(source_, pack_container(R"({"windows":[]})"));
    fs::create_directory(fs::path(source() + u".compress.txt"));
    const RunOutcome outcome = clean_moz_file(source());
    EXPECT_EQ(outcome.step, RunStep::Pack);
    // The cleaned file was saved one step earlier and stays, because products are by default
    // written as they come and not taken back.
    EXPECT_EQ(read_file(fs::path(source() + u".decompress.delete.txt")), "{\r\n  \"windows\":[]\r\n}");
}

// One pinned tab and one that is not, so cleaning visibly changes it: the cleaned text keeps only
// the tab with id 1.
const std::string kSession = R"({"windows":[{"tabs":[{"pinned":true,"id":1},{"id":2}]}]})";

// The names in the folder, but the source.
std::vector<std::string> products_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != "session.mozlz4") names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order; sorting lets callers compare whole lists with ==.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CleaningRunTest, EveryProductOpensNoWiderThanTheSource) {
    // A product's mode depends on the umask, so it is set to a known value. With 022 a file asked
    // for as 0666 comes out as 0644, which is where the mask in the expectation below comes from.
    const mode_t umask_before = ::umask(022);
    for (const fs::perms source_mode : {fs::perms(0600), fs::perms(0640), fs::perms(0400), fs::perms(0666)}) {
        for (const Products products : {Products::AsTheyCome, Products::WhenComplete}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(source_mode)) + " " + std::to_string(static_cast<int>(products)));
            // Products must be created afresh for each pair, because opening an existing file for
            // writing leaves its old mode as it was.
            fs::remove_all(dir_.path());
            fs::create_directory(dir_.path());
            write_file(source_, pack_container(kSession));
            fs::permissions(source_, source_mode);
            RunSettings settings;
            settings.products = products;
            ASSERT_EQ(clean_moz_file(source(), settings).step, RunStep::Complete);
            for (const char* suffix : {".decompress.txt", ".decompress.delete.txt", ".compress.txt"}) {
                // 0600, 0640 and 0400 pass through the mask unchanged, and 0666 becomes 0644. The
                // 0400 case also shows that a read-only product can still be filled by the run
                // that creates it.
                EXPECT_EQ(fs::status(source_.string() + suffix).permissions(), source_mode & fs::perms(0644)) << suffix;
            }
        }
    }
    ::umask(umask_before);
}

// A run whose products wait for its end, or stay in hand, leaves the
// folder as it found it whenever it ends early; the earlier products stand
// as they were.
TEST_F(CleaningRunTest, ProductsHeldUntilTheEndLeaveNothingWhenTheRunFails) {
    const std::string good = pack_container(kSession);
    std::string wrong_magic = good;
    wrong_magic[0] = 'X';
    const struct {
        const char* what;
        std::string source;
        RunStep step;
    } cases[] = {
        {"a damaged block", good + "x", RunStep::Load},
        {"shorter than the header", "mozLz40", RunStep::Load},
        {"not JSON", pack_container("{\"windows\":"), RunStep::Load},
        {"no windows", pack_container("{}"), RunStep::Prune},
        {"a pinned that is a string", pack_container(R"({"windows":[{"tabs":[{"pinned":"yes"}]}]})"), RunStep::Prune},
        {"over the text limit", pack_container(std::string(100, ' ') + kSession), RunStep::Load},
    };
    for (const Products products : {Products::WhenComplete, Products::InHand}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (products == Products::InHand ? ", in hand" : ", when complete"));
            fs::remove_all(dir_.path());
            fs::create_directory(dir_.path());
            write_file(source_, c.source);
            write_file(fs::path(sibling()), "earlier");
            RunSettings settings;
            settings.products = products;
            settings.load_earlier_text = false;
            // kSession has 56 characters, so the limit is 106: the session itself fits, and with
            // 100 spaces before it, 156 characters, it does not. The other texts stay below the
            // limit and fail for their own reasons.
            settings.text_limit = kSession.size() + 50;
            StdoutRedirect out = StdoutRedirect::to_pipe();
            const RunOutcome outcome = clean_moz_file(source(), settings);
            out.captured();
            EXPECT_EQ(outcome.step, c.step) << outcome.message;
            EXPECT_TRUE(outcome.files_written.empty());
            // The planted sibling is the only name besides the source, so no temporary file may be
            // left over either.
            EXPECT_EQ(products_in(dir_.path()), std::vector<std::string>{"session.mozlz4.decompress.txt"});
            EXPECT_EQ(read_file(fs::path(sibling())), "earlier");
        }
    }
}

TEST_F(CleaningRunTest, ProductsHeldUntilTheEndAllStandOnceItCompletes) {
    write_file(source_, pack_container(kSession));
    RunSettings settings;
    settings.products = Products::WhenComplete;
    const RunOutcome held = clean_moz_file(source(), settings);
    ASSERT_EQ(held.step, RunStep::Complete) << held.message;
    // In sorted order, as products_in returns them: ".compress" comes before ".decompress", and
    // ".delete" before ".txt".
    const std::vector<std::string> all = {"session.mozlz4.compress.txt", "session.mozlz4.decompress.delete.txt",
                                          "session.mozlz4.decompress.txt"};
    EXPECT_EQ(products_in(dir_.path()), all);
    EXPECT_EQ(read_file(fs::path(sibling())), kSession);
    EXPECT_EQ(read_file(source_.string() + ".compress.txt"), held.packed);

    // The first run's products must go before the second run, or the check for an empty folder
    // could not tell them from files made in hand.
    for (const char* suffix : {".decompress.txt", ".decompress.delete.txt", ".compress.txt"}) fs::remove(source_.string() + suffix);
    settings.products = Products::InHand;
    const RunOutcome in_hand = clean_moz_file(source(), settings);
    ASSERT_EQ(in_hand.step, RunStep::Complete) << in_hand.message;
    // A run in hand leaves no file, so outcome.packed is where its caller finds the result; it
    // must match the bytes that a writing run puts on disk.
    EXPECT_EQ(in_hand.packed, held.packed);
    EXPECT_TRUE(products_in(dir_.path()).empty());
}

// A source read, unpacked and parsed ahead, as the tool hands the file it
// chose to its run.
SessionSource source_of(const std::string& container, const RunSettings& settings) {
    SessionSource source;
    source.permissions = 0600;
    source.size = static_cast<std::int64_t>(container.size());
    // Must come before the next two lines: the oddities are judged against the length of the
    // unpacked text, and the parse reads that text.
    source.text = unpack_container(container);
    source.issues = container_oddities(container, source.text.size());
    source.parsed = parse_session(source.text, settings);
    return source;
}

// The run of a source read ahead must be the run of its file: the same
// account, the same products, whichever way the text was parsed, by
// whichever rules, and whatever ends the run.
TEST_F(CleaningRunTest, ARunOfASourceReadAheadIsTheRunOfItsFile) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a session", R"({"windows":[{"tabs":[{"pinned":true,"id":1},{"id":2}],"x":1}],"cookies":[],"session":{}})"},
        {"a repeated root name", R"({"windows":[],"windows":[{"tabs":[{"id":1}]}]})"},
        {"no windows", R"({"version":1})"},
        {"pinned a number", R"({"windows":[{"tabs":[{"pinned":1}]}]})"},
        {"no object", R"([1])"},
        {"over the text limit", R"({"windows":[{"tabs":[]}],"padding":")" + std::string(200, 'x') + "\"}"},
    };
    RunSettings settings;
    settings.products = Products::WhenComplete;
    // The session text has 88 characters and passes; the padded one has more than 200 and is
    // refused. The limit thus reaches both the run that reads the file and the parse made ahead in
    // source_of.
    settings.text_limit = 100;
    for (const auto& c : cases) {
        // Each text is run in all four pairings of path and rules. The same settings go to
        // source_of and to both runs, so that the parse made ahead fits the run that takes it
        // over.
        for (const CleaningPath path : {CleaningPath::Projection, CleaningPath::FullTree})
        for (const CleaningRules* rules : {&kExportRules, &kBrowserRules}) {
            SCOPED_TRACE(std::string(c.what) + (path == CleaningPath::Projection ? ", projected" : ", full tree") +
                         (rules == &kExportRules ? ", the export's rules" : ", the browser's rules"));
            settings.cleaning = path;
            settings.rules = rules;
            // A size field that is not the block's: an oddity the account keeps.
            const std::string container =
                with_size_field(pack_container(c.text), static_cast<std::uint32_t>(c.text.size() + 5));
            write_file(source_, container);
            const RunOutcome read = clean_moz_file(source(), settings);
            const std::vector<std::string> products = products_in(dir_.path());
            std::vector<std::string> bytes;
            // The bytes are kept and the files removed before the second run, so whatever stands
            // afterwards was made by that run and cannot be left over from the first.
            for (const std::string& product : products) bytes.push_back(read_file(dir_ / product));
            for (const std::string& product : products) fs::remove(dir_ / product);
            const RunOutcome handed = clean_session_source(source(), source_of(container, settings), settings);
            EXPECT_EQ(handed.step, read.step);
            EXPECT_EQ(handed.cause, read.cause);
            EXPECT_EQ(handed.message, read.message);
            EXPECT_EQ(handed.counts, read.counts);
            EXPECT_EQ(handed.container_issues.size(), read.container_issues.size());
            EXPECT_EQ(handed.source_size, read.source_size);
            EXPECT_EQ(handed.unpacked_size, read.unpacked_size);
            EXPECT_EQ(handed.packed, read.packed);
            EXPECT_EQ(handed.files_written, read.files_written);
            // An assertion that stops the test, because the loop after it pairs bytes[i] with
            // products[i] and needs the same names in the same order.
            ASSERT_EQ(products_in(dir_.path()), products);
            for (std::size_t i = 0; i < products.size(); ++i) EXPECT_EQ(read_file(dir_ / products[i]), bytes[i]);
            for (const std::string& product : products) fs::remove(dir_ / product);
        }
    }
}

// The tabs removed are told by where they stood and the entry they show
// (its "index", from 1, or the last); an element that is no tab object is
// no tab; a title or address that is no string is none. Asked of a run
// that would project, the run takes the full tree to tell them, and
// cleans the same.
TEST_F(CleaningRunTest, TheRunTellsTheTabsItRemoved) {
    const std::string text = R"({"windows":[
        {"tabs":[{"pinned":true,"entries":[{"title":"kept"}]},
                 {"entries":[{"title":"a","url":"https://a/"},{"title":"b","url":"https://b/"}],"index":1},
                 7,
                 {"entries":[{"title":"c","url":"https://c/"},{"title":"d"}]}]},
        {"tabs":[{"entries":[{"title":3,"url":"https://e/"}],"index":9}, {}]}]})";
    write_file(source_, pack_container(text));
    RunSettings settings;
    settings.products = Products::InHand;
    const RunOutcome plain = clean_moz_file(source(), settings);
    // Tabs were removed here too, but without the setting the list stays empty; the counts are
    // kept either way.
    EXPECT_TRUE(plain.removed_tabs.empty());
    settings.tell_removed_tabs = true;
    const RunOutcome told = clean_moz_file(source(), settings);
    ASSERT_EQ(told.step, RunStep::Complete) << told.message;
    // Each entry gives window, place, title and address, with places counted from 1. The 7 is no
    // tab but takes place 3, so the tab after it is at 4; lacking an "index" it shows its last
    // entry, "d", which has no address. In the second window index 9 lies past the single entry,
    // so the last is taken, and its title 3 is no string. The empty tab has neither.
    const std::vector<RemovedTab> expected = {
        {1, 2, u"a", u"https://a/"},
        {1, 4, u"d", std::nullopt},
        {2, 1, std::nullopt, u"https://e/"},
        {2, 2, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(told.removed_tabs, expected);
    EXPECT_EQ(told.packed, plain.packed);
    EXPECT_EQ(told.counts, plain.counts);
}

// A file far longer than its header allows is read no further than that:
// sparse to 10 GB behind a header that says 3,000 bytes.
TEST_F(CleaningRunTest, ASourceIsReadNoFurtherThanItsHeaderAllows) {
    // The explicit length is needed because the literal holds zero bytes, at which a plain
    // conversion would stop. After the eight bytes of the magic comes the size, lowest byte first:
    // 0xB8 + 0x0B * 256 = 184 + 2816 = 3000.
    write_file(source_, std::string("mozLz40\0\xB8\x0B\0\0", 12));
    // Growing a file this way fills it with zeros that take no room on a file system with sparse
    // files. The shift is done in uintmax_t, as 10 << 30 does not fit in a 32-bit int.
    fs::resize_file(source_, std::uintmax_t{10} << 30);
    const RunOutcome outcome = clean_moz_file(source());
    EXPECT_EQ(outcome.step, RunStep::Load) << outcome.message;
    ASSERT_FALSE(outcome.container_issues.empty());
    EXPECT_EQ(outcome.container_issues.front().fault, ContainerFault::DamagedBlock);
    EXPECT_EQ(read_file(fs::path(sibling())), "");
}

// Whoever controls the folder renames a link to a file of theirs over each
// sibling the moment the run puts it in place. What the run made goes on to
// the next step in hand, so the link's target reaches no product: the
// packed sibling and the outcome hold the cleaned text, whoever won.
class SiblingSwapper {
public:
    // IN_MOVED_TO reports a file renamed into the folder's names, which is how a finished product
    // appears. The watch is added before the thread starts and before any run, so no such rename
    // comes too early to be seen.
    SiblingSwapper(const fs::path& folder, std::vector<std::string> names)
        : folder_(folder), names_(std::move(names)), watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(watch_, folder.c_str(), IN_MOVED_TO);
        // Started in the constructor's body, when all members are initialized, since the thread
        // uses them at once.
        thread_ = std::thread([this] { swap_until_stopped(); });
    }
    // The order matters: the flag ends the loop, join waits until the thread is out of it, and
    // only then may the descriptor be closed, as the thread polls and reads it until the end.
    ~SiblingSwapper() {
        stop_ = true;
        thread_.join();
        ::close(watch_);
    }
    // The thread holds `this` and the destructor closes watch_, so a copy would share a descriptor
    // that is closed twice.
    SiblingSwapper(const SiblingSwapper&) = delete;
    SiblingSwapper& operator=(const SiblingSwapper&) = delete;

    int swaps() const { return swaps_; }

private:
    void swap_until_stopped() {
        // The events are read in place through a cast pointer, so the buffer needs the alignment
        // of inotify_event, which a char array does not have by itself.
        alignas(inotify_event) char events[4096];
        while (!stop_) {
            pollfd ready{watch_, POLLIN, 0};
            // The 10 ms limit bounds how long the thread takes to see stop_ when nothing happens
            // in the folder. A timeout (0) and an error (-1) both lead back to that check.
            if (::poll(&ready, 1, 10) <= 0) continue;
            const ssize_t got = ::read(watch_, events, sizeof events);
            // One read can return several events, each a fixed header followed by event->len bytes
            // of name, so the step differs from event to event. If the read fails, got is -1 and
            // the loop body does not run.
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // An event without a name and a rename to any name not listed are passed over. The
                // thread's own rename below raises the same event, so a swapped sibling is swapped
                // again, and swaps_ counts those too.
                if (event->len == 0 || std::find(names_.begin(), names_.end(), event->name) == names_.end()) continue;
                const fs::path link = folder_ / "planted";
                std::error_code ignored;
                // The target is relative and so is resolved in the link's own folder, where the
                // test has put "secret". An error is ignored because a link left by a failed
                // rename serves just as well.
                fs::create_symlink("secret", link, ignored);
                // A rename replaces the sibling in one step, so there is no moment at which its
                // name is missing.
                if (::rename(link.c_str(), (folder_ / event->name).c_str()) == 0) ++swaps_;
            }
        }
    }

    fs::path folder_;
    std::vector<std::string> names_;
    int watch_;
    // Atomic, like swaps_, because the test's thread and the swapping thread both use them without
    // a lock.
    std::atomic<bool> stop_ = false;
    std::atomic<int> swaps_ = 0;
    std::thread thread_;
};

TEST_F(CleaningRunTest, ASiblingSwappedForALinkIsNeverReadBack) {
    // Its tab is pinned, so it would survive cleaning: had a run read the text through the link,
    // "secret" would show up in the packed result and the comparison with `cleaned` would fail.
    const std::string secret = R"({"windows":[{"tabs":[{"pinned":true,"secret":"the owner's"}]}]})";
    write_file(dir_ / "secret", secret);
    write_file(source_, pack_container(kSession));
    const std::string cleaned = "{\r\n  \"windows\":[\r\n    {\r\n      \"tabs\":[\r\n        {\r\n"
                                "          \"pinned\":true,\r\n          \"id\":1\r\n        }\r\n      ]\r\n"
                                "    }\r\n  ]\r\n}";
    // The packed sibling is not on the list, because the test itself reads that file back after
    // each run.
    const SiblingSwapper swapper(dir_.path(), {"session.mozlz4.decompress.txt", "session.mozlz4.decompress.delete.txt"});
    // Whether a swap falls between two steps is a matter of timing, so the run is repeated many
    // times and every round must hold.
    for (int run = 0; run < 200; ++run) {
        const RunOutcome outcome = clean_moz_file(source());
        ASSERT_EQ(outcome.step, RunStep::Complete) << outcome.message;
        ASSERT_EQ(unpack_container(outcome.packed), cleaned);
        ASSERT_EQ(unpack_container(read_file(source_.string() + ".compress.txt")), cleaned);
    }
    // The other direction: a run that wrote through the link instead of replacing it would have
    // changed this file.
    EXPECT_EQ(read_file(dir_ / "secret"), secret);
    EXPECT_GT(swapper.swaps(), 0) << "the racer never got in: the test proved nothing";
}

}  // namespace
}  // namespace nettoyer
