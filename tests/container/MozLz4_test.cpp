/*
 * Checks the container functions beneath the file routines: packing, reading the size field,
 * unpacking with typed exceptions, and listing oddities. Sound containers come from pack_container
 * and are altered one property at a time, so that each failure has one cause. Faults that stop
 * unpacking are thrown, while a wrong magic or an oversized field is returned as a ContainerIssue.
 */
#include "container/MozLz4.h"

#include <sys/mman.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ContainerBytes.h"

namespace nettoyer {
namespace {

using test_support::compressible_bytes;
using test_support::with_size_field;

TEST(MozLz4Test, SizeFieldIsLittleEndian) {
    const std::string container = pack_container(std::string(1000, 'a'));
    // 1000 is 0x03E8, stored low byte first as E8 03 00 00 right after the eight magic bytes.
    EXPECT_EQ(container.substr(0, 12), std::string("mozLz40\0\xE8\x03\0\0", 12));
    EXPECT_EQ(container_size_field(container), 1000u);
    // Eleven bytes are one short of the header, which gives no value rather than a partial number.
    EXPECT_EQ(container_size_field(container.substr(0, 11)), std::nullopt);
}

// Each way a container can fail to unpack raises its own error, with the
// cause as a value.
TEST(MozLz4Test, UnpackRaisesOneTypedErrorPerCause) {
    const std::string good = pack_container(compressible_bytes(5000));
    const struct {
        const char* what;
        std::string container;
        ContainerFault fault;
    } cases[] = {
        {"shorter than the header", good.substr(0, 11), ContainerFault::TooShort},
        {"a size field of 2^31", with_size_field(good, 0x80000000), ContainerFault::SizeTooLarge},
        {"a size field smaller than the block gives", with_size_field(good, 4999), ContainerFault::DamagedBlock},
        {"a trailing byte", good + "x", ContainerFault::DamagedBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            unpack_container(c.container);
            // Reached only when nothing was thrown. An exception outside the ContainerError family
            // passes the catch and ends the test, leaving later cases unrun.
            ADD_FAILURE() << "no error";
        } catch (const ContainerError& e) {
            EXPECT_EQ(e.fault(), c.fault);
        }
    }
    // The loop catches the base type and reads the fault; these lines pin the derived types that
    // callers can catch.
    EXPECT_THROW(unpack_container(good.substr(0, 11)), ContainerTooShort);
    EXPECT_THROW(unpack_container(good + "x"), DamagedBlock);
    EXPECT_THROW(unpack_container(with_size_field(good, 0x80000000)), OutputBufferUnavailable);
}

TEST(MozLz4Test, OdditiesThatAreNoErrorAreNamedWithTheirNumbers) {
    const std::string good = pack_container("text");
    EXPECT_TRUE(container_oddities(good, 4).empty());
    // The size is set first and the magic replaced after, keeping the field of 9. The 4 is the
    // count of bytes the block gave, supplied by the caller.
    const std::vector<ContainerIssue> issues = container_oddities("XXXXXXXX" + with_size_field(good, 9).substr(8), 4);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].fault, ContainerFault::WrongMagic);
    EXPECT_EQ(issues[0].message, "not a mozLz4 file: wrong magic");
    EXPECT_EQ(issues[1].fault, ContainerFault::SizeMismatch);
    EXPECT_EQ(issues[1].message, "the size field says 9 bytes, the block holds 4");
}

TEST(MozLz4Test, InputOverTheCodecMaximumIsRefused) {
    // Reserved address space, never touched: the size alone is refused.
    const std::size_t size = 0x7E000001;
    void* region = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap signals failure with MAP_FAILED, not null, and a view over that address must not reach
    // the packer.
    ASSERT_NE(region, MAP_FAILED);
    // The size is 0x7E000000, LZ4's input limit, plus one, so it is the smallest length that must
    // be refused.
    EXPECT_THROW(pack_container(std::string_view(static_cast<const char*>(region), size)), InputTooLarge);
    ::munmap(region, size);
}

}  // namespace
}  // namespace nettoyer
