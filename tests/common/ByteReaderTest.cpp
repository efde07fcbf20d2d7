// The byte reader every file layout goes through: little-endian fields, and no read past the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/ByteReader.h"

namespace {

TEST(ByteReader, ReadsLittleEndianFieldsInOrder)
{
    const std::vector<uint8_t> data = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                                       0x00, 0x00, 0xC0, 0x3F, 0xAA, 0xBB};
    CByteReader in(data);
    EXPECT_EQ(in.U8(), 0x01);
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_EQ(in.U32(), 0x12345678u);
    EXPECT_EQ(in.I32(), -2);
    EXPECT_EQ(in.F32(), 1.5f);
    const ByteSpan rest = in.Bytes(2);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[1], 0xBB);
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_FALSE(in.Failed());

    std::vector<uint8_t> out;
    PutU8(out, 0x01);
    PutU16(out, 0x1234);
    PutU32(out, 0x12345678u);
    EXPECT_EQ(out, std::vector<uint8_t>(data.begin(), data.begin() + 7));
}

// A field that does not fit reads as 0 and leaves the reader failed at the end, so a record cut
// anywhere is told apart by one question after reading it whole.
TEST(ByteReader, FieldPastTheEndReadsNothingAndFails)
{
    const std::vector<uint8_t> data = {1, 2, 3};
    const struct {
        const char* szWhat;
        size_t nStart;
        uint32_t (*pfnRead)(CByteReader&);
    } cases[] = {
        {"u8 at the end", 3, [](CByteReader& in) -> uint32_t { return in.U8(); }},
        {"u16 over the end", 2, [](CByteReader& in) -> uint32_t { return in.U16(); }},
        {"u32 over the end", 0, [](CByteReader& in) -> uint32_t { return in.U32(); }},
        {"bytes over the end", 1, [](CByteReader& in) -> uint32_t { return static_cast<uint32_t>(in.Bytes(3).size()); }},
        {"start past the end", 9, [](CByteReader& in) -> uint32_t { return in.U8(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CByteReader in(data, c.nStart);
        EXPECT_EQ(c.pfnRead(in), 0u);
        EXPECT_TRUE(in.Failed());
        EXPECT_EQ(in.Pos(), data.size());
        // Once failed, later fields that would fit a fresh reader read nothing either.
        EXPECT_EQ(in.U8(), 0);
        EXPECT_TRUE(in.Failed());
    }
}

TEST(ByteReader, SeekAndSkipStayInsideTheData)
{
    const std::vector<uint8_t> data = {10, 11, 12, 13};
    CByteReader in(data);
    EXPECT_TRUE(in.Skip(3));
    EXPECT_EQ(in.U8(), 13);
    EXPECT_TRUE(in.Seek(1));
    EXPECT_EQ(in.U8(), 11);
    EXPECT_TRUE(in.Seek(4));  // the end itself is a place to be
    EXPECT_FALSE(in.Failed());
    EXPECT_FALSE(in.Has(1));

    CByteReader skipped(data);
    EXPECT_FALSE(skipped.Skip(5));
    EXPECT_TRUE(skipped.Failed());
    CByteReader sought(data);
    EXPECT_FALSE(sought.Seek(5));
    EXPECT_TRUE(sought.Failed());
    // Sizes near the top of size_t do not wrap past the check.
    CByteReader huge(data, 2);
    EXPECT_FALSE(huge.Has(SIZE_MAX));
    EXPECT_FALSE(huge.Skip(SIZE_MAX - 1));
}

}  // namespace
