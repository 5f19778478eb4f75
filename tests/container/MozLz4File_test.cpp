/*
 * Runs the in-memory pack and unpack routines and checks the MozFileReport they hand back.
 * Containers are built by packing, then bent by cutting, appending or rewriting the size field,
 * and fed to unpack_moz_file. Two outcomes are told apart: TargetWritten, where the output stands
 * even if it is empty and issues are listed, and DiagnosticDue, where the caller gets a line to
 * print and no output. Two tests also redirect or close standard output around the call, to show
 * that the report alone carries the news.
 */
#include "container/MozLz4File.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "container/MozLz4.h"

#include "platform/Error.h"
#include "tests/support/ContainerBytes.h"
#include "tests/support/StdoutRedirect.h"

namespace nettoyer {
namespace {

using test_support::compressible_bytes;
using test_support::with_size_field;

using test_support::StdoutRedirect;

// Eight bytes of magic, four of size field and one of block. The explicit length 13 is needed,
// since a string built from the bare literal would end at the first NUL, after seven bytes.
const std::string kEmptyContainer("mozLz40\0\0\0\0\0\0", 13);

// The size is also the seed, so a given size yields the same bytes on every run and a failure can
// be repeated.
std::string random_bytes(std::size_t size) {
    std::mt19937 generator(static_cast<std::mt19937::result_type>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

TEST(MozLz4FileTest, EmptyInputPacksToThirteenBytesAndUnpacksToNothing) {
    const MozFileReport packed = pack_moz_file("");
    EXPECT_EQ(packed.result, MozFileReport::Result::TargetWritten);
    EXPECT_EQ(packed.output, kEmptyContainer);

    const MozFileReport unpacked = unpack_moz_file(ByteBuffer(kEmptyContainer));
    EXPECT_EQ(unpacked.result, MozFileReport::Result::TargetWritten);
    EXPECT_EQ(unpacked.output, "");
}

TEST(MozLz4FileTest, PackThenUnpackGivesBackTheSameBytes) {
    const struct {
        const char* what;
        std::string (*make)(std::size_t);
    } kinds[] = {{"random", random_bytes}, {"compressible", compressible_bytes}};
    // The u suffixes give the list one element type. The largest size is 5,242,880 bytes, and size
    // 0 sends both generators through the empty case.
    for (const std::size_t size : {0u, 1u, 1000u, 64u * 1024, 5u * 1024 * 1024}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.what) + " " + std::to_string(size));
            const std::string bytes = kind.make(size);
            const std::string container = pack_moz_file(bytes).output;
            // The field comes back as an optional, so a container without a readable header fails
            // here too instead of comparing equal to size 0.
            EXPECT_EQ(container_size_field(container), size);
            EXPECT_EQ(unpack_moz_file(ByteBuffer(container)).output, bytes);
        }
    }
}

struct UnpackCase {
    const char* what;
    std::string container;
    std::string output;
    std::vector<ContainerFault> found;  // what the report names, in order
};

// Keeps the order and any repeats, so comparing the result with a list also checks how many issues
// there are and which comes first.
std::vector<ContainerFault> faults_of(const MozFileReport& report) {
    std::vector<ContainerFault> faults;
    for (const ContainerIssue& issue : report.issues) faults.push_back(issue.fault);
    return faults;
}

// The magic is never examined, the block must fill the rest exactly, and a
// damaged block leaves an empty target; the report names each oddity.
TEST(MozLz4FileTest, UnpackGivesWhatTheBlockGives) {
    const std::string text = compressible_bytes(5000);
    const std::string good = pack_container(text);
    // The text is 5000 bytes. A field of 6000 leaves room to spare, so all 5000 come out with a
    // SizeMismatch; a field of 4999 is one byte too few, which counts as a damaged block and gives
    // nothing. The wrong-magic rows replace the first 8 bytes and keep the size field behind them.
    // In the garbage row, 0xFF bytes keep extending an LZ4 literal length that never ends within
    // the 40 bytes, and the damage is listed before the magic.
    const UnpackCase cases[] = {
        {"a sound container", good, text, {}},
        {"wrong magic", "XXXXXXXX" + good.substr(8), text, {ContainerFault::WrongMagic}},
        {"size field larger than the block gives", with_size_field(good, 6000), text, {ContainerFault::SizeMismatch}},
        {"size field smaller than the block gives", with_size_field(good, 4999), "", {ContainerFault::DamagedBlock}},
        {"block cut short", good.substr(0, good.size() - 1), "", {ContainerFault::DamagedBlock}},
        {"trailing byte after the block", good + "x", "", {ContainerFault::DamagedBlock}},
        {"header alone", good.substr(0, 12), "", {ContainerFault::DamagedBlock}},
        {"garbage block, wrong magic", "XXXXXXXX" + good.substr(8, 4) + std::string(40, '\xFF'), "",
         {ContainerFault::DamagedBlock, ContainerFault::WrongMagic}},
    };
    for (const UnpackCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MozFileReport report = unpack_moz_file(ByteBuffer(c.container));
        // Even a damaged block counts as a written target, only an empty one; the issues are what
        // tell it from a container of empty text.
        EXPECT_EQ(report.result, MozFileReport::Result::TargetWritten);
        EXPECT_EQ(faults_of(report), c.found);
        EXPECT_EQ(report.output, c.output);
    }
}

// The routines print nothing: the line is the caller's to write.
TEST(MozLz4FileTest, UnobtainableOutputGivesTheDiagnosticAndNothingElse) {
    const std::string good = pack_container("text");
    // Each reason is the tail of the diagnostic, after the prefix added in the check below. The
    // empty source also lacks the magic, yet is expected to report TooShort alone.
    const struct {
        const char* what;
        std::string source;
        const char* reason;
        ContainerFault fault;
    } cases[] = {
        {"size 0x80000000", with_size_field(good, 0x80000000), "the decompressed size of 2147483648 bytes is 2^31 or more",
         ContainerFault::SizeTooLarge},
        {"size 0xFFFFFFFF", with_size_field(good, 0xFFFFFFFF), "the decompressed size of 4294967295 bytes is 2^31 or more",
         ContainerFault::SizeTooLarge},
        {"source shorter than the header", good.substr(0, 11), "the container of 11 bytes is shorter than its 12-byte header",
         ContainerFault::TooShort},
        {"empty source", "", "the container of 0 bytes is shorter than its 12-byte header", ContainerFault::TooShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StdoutRedirect out = StdoutRedirect::to_pipe();
        const MozFileReport report = unpack_moz_file(ByteBuffer(c.source));
        // Comes before the other checks because gtest reports failures on standard output, and
        // such text could land in the pipe and be taken for the routine's.
        EXPECT_EQ(out.captured(), "");
        EXPECT_EQ(report.diagnostic, "Could not create destination memory: " + std::string(c.reason));
        EXPECT_EQ(report.result, MozFileReport::Result::DiagnosticDue);
        EXPECT_EQ(faults_of(report), std::vector<ContainerFault>{c.fault});
        EXPECT_EQ(report.output, "");
    }
}

TEST(MozLz4FileTest, ADiagnosticNeedsNoStandardOutput) {
    StdoutRedirect out = StdoutRedirect::closed();
    // The container keeps its 13 bytes, so it passes the header length and fails on the size field
    // alone.
    EXPECT_EQ(unpack_moz_file(ByteBuffer(with_size_field(kEmptyContainer, 0x80000000))).result,
              MozFileReport::Result::DiagnosticDue);
}

// The numbers of a finding, which callers word it from.
TEST(MozLz4FileTest, AFindingCarriesItsNumbers) {
    const std::string good = pack_container("text");
    // What bytes counts depends on the fault: 4 is what the block gave against a field of 9, while
    // 5 is the length of the container that was too short. A value that could not be known is
    // empty: no size field without a full header, no byte count when nothing was unpacked.
    const struct {
        const char* what;
        std::string source;
        std::optional<std::uint32_t> size_field;
        std::optional<std::size_t> bytes;
    } cases[] = {
        {"size field larger than the block gives", with_size_field(good, 9), 9, 4},
        {"size field of 2^31", with_size_field(good, 0x80000000), 0x80000000, std::nullopt},
        {"shorter than the header", good.substr(0, 5), std::nullopt, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MozFileReport report = unpack_moz_file(ByteBuffer(c.source));
        // Has to be an ASSERT, since the next lines index issues[0], which an empty list does not
        // have.
        ASSERT_EQ(report.issues.size(), 1u);
        EXPECT_EQ(report.issues[0].size_field, c.size_field);
        EXPECT_EQ(report.issues[0].bytes, c.bytes);
    }
}

}  // namespace
}  // namespace nettoyer
