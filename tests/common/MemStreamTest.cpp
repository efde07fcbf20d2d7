/*
 * Checks CMemStream, a position moving over a byte buffer that belongs to the caller. Read and
 * Write copy at that position and advance it, Seek and SeekTo move it, and Attach puts another
 * buffer in place. A request that doesn't fit is refused as a whole and leaves position and bytes
 * unchanged, which is why the tests take copies of both buffers first. The last test uses the
 * global g_SaveStream and puts its position back afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <ostream>

#include "common/MemStream.h"

namespace {

constexpr int32_t kSize = 16;

// A stream over a 16-byte buffer of a known pattern, with a source of another pattern.
class MemStreamFixture {
public:
    MemStreamFixture() : m_Stream(m_abyBuffer.data(), kSize)
    {
        // The buffer holds A0 to B0 and the other array 10 to 4F. The ranges don't overlap, so a
        // byte's value tells which side it came from.
        for (size_t i = 0; i < m_abyBuffer.size(); ++i)
            m_abyBuffer[i] = static_cast<uint8_t>(0xA0 + i);
        for (size_t i = 0; i < m_abyOther.size(); ++i)
            m_abyOther[i] = static_cast<uint8_t>(0x10 + i);
    }

    // The buffer has one byte past the stream's end, which must never be touched.
    std::array<uint8_t, kSize + 1> m_abyBuffer{};
    // Longer than the stream, so that the byte after even a full 16-byte read can be checked.
    std::array<uint8_t, 64> m_abyOther{};
    // Declared after the buffer it points into, so the buffer is set up first.
    CMemStream m_Stream;
};

enum class Op { Write, Read };

// lStartPos must be from 0 to 16, because each case begins by seeking there.
struct TransferCase {
    const char* szName;
    Op op;
    int32_t lStartPos;
    int32_t lLen;
    bool bNullData;
    bool bOk;
};

// Named in test output by the case, not by its bytes.
void PrintTo(const TransferCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}


// Zero bytes is refused, not treated as an empty success. The wrap cases guard the range check:
// INT32_MAX - 9 is the smallest length for which 10 + length exceeds INT32_MAX, so a check that
// adds the two in int32_t could turn negative and let it pass. Comparing the length with the space
// left avoids the sum.
const TransferCase kTransferCases[] = {
    {"WriteExactRemainderFromStart", Op::Write, 0, 16, false, true},
    {"WriteExactRemainderFromMiddle", Op::Write, 10, 6, false, true},
    {"WriteOneByteTooMany", Op::Write, 10, 7, false, false},
    {"WriteWholeSizePlusOne", Op::Write, 0, 17, false, false},
    {"WriteZeroBytes", Op::Write, 0, 0, false, false},
    {"WriteNegativeLength", Op::Write, 0, -1, false, false},
    {"WriteNullData", Op::Write, 0, 4, true, false},
    {"WriteHugeLengthWouldWrap", Op::Write, 10, INT32_MAX, false, false},
    {"WriteLengthJustPastWrap", Op::Write, 10, INT32_MAX - 9, false, false},
    {"WriteAtEnd", Op::Write, 16, 1, false, false},
    {"ReadExactRemainderFromStart", Op::Read, 0, 16, false, true},
    {"ReadExactRemainderFromMiddle", Op::Read, 10, 6, false, true},
    {"ReadOneByteTooMany", Op::Read, 10, 7, false, false},
    {"ReadZeroBytes", Op::Read, 0, 0, false, false},
    {"ReadNegativeLength", Op::Read, 0, INT32_MIN, false, false},
    {"ReadNullBuffer", Op::Read, 0, 4, true, false},
    {"ReadHugeLengthWouldWrap", Op::Read, 10, INT32_MAX, false, false},
    {"ReadAtEnd", Op::Read, 16, 1, false, false},
};

class MemStreamTransfer : public ::testing::TestWithParam<TransferCase> {};

TEST_P(MemStreamTransfer, MovesExactlyTheBytesAskedOrNothing)
{
    const TransferCase& c = GetParam();
    MemStreamFixture f;
    // SeekTo answers the position before the move, which is 0 on a fresh stream.
    ASSERT_EQ(f.m_Stream.SeekTo(c.lStartPos), 0);
    auto abyBufferBefore = f.m_abyBuffer;
    auto abyOtherBefore = f.m_abyOther;

    bool bOk = c.op == Op::Write ? f.m_Stream.Write(c.bNullData ? nullptr : f.m_abyOther.data(), c.lLen)
                                 : f.m_Stream.Read(c.bNullData ? nullptr : f.m_abyOther.data(), c.lLen);
    EXPECT_EQ(bOk, c.bOk);
    // Stands before the early return, so it covers refused transfers too.
    EXPECT_EQ(f.m_abyBuffer[kSize], abyBufferBefore[kSize]) << "byte past the end touched";

    if (!c.bOk) {
        // Nothing is moved in part: asking for 7 bytes at position 10 doesn't copy the 6 that
        // would fit.
        EXPECT_EQ(f.m_Stream.GetPos(), c.lStartPos);
        EXPECT_EQ(f.m_abyBuffer, abyBufferBefore);
        EXPECT_EQ(f.m_abyOther, abyOtherBefore);
        return;
    }
    EXPECT_EQ(f.m_Stream.GetPos(), c.lStartPos + c.lLen);
    EXPECT_EQ(f.m_Stream.GetLeftSize(), kSize - c.lStartPos - c.lLen);
    // The source is taken from the copies made before the call and the target from the live
    // arrays, so a transfer in the wrong direction can't pass by comparing an array with itself.
    const uint8_t* pFrom = c.op == Op::Write ? abyOtherBefore.data() : abyBufferBefore.data() + c.lStartPos;
    const uint8_t* pTo = c.op == Op::Write ? f.m_abyBuffer.data() + c.lStartPos : f.m_abyOther.data();
    EXPECT_EQ(std::memcmp(pFrom, pTo, static_cast<size_t>(c.lLen)), 0);
    // Bytes outside the transfer stay as they were.
    if (c.op == Op::Write) {
        EXPECT_EQ(std::memcmp(f.m_abyBuffer.data(), abyBufferBefore.data(), static_cast<size_t>(c.lStartPos)), 0);
    } else {
        // The first byte after the data read. The index is at most 16, well inside the 64-byte
        // array.
        EXPECT_EQ(f.m_abyOther[c.lLen], abyOtherBefore[c.lLen]);
        EXPECT_EQ(f.m_abyBuffer, abyBufferBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(MemStream, MemStreamTransfer, ::testing::ValuesIn(kTransferCases),
                         [](const auto& info) { return std::string(info.param.szName); });

enum class SeekOp { Seek, SeekTo };

// Seek takes a distance from the current position and SeekTo a position from the start. Both
// answer the old position, or -1 when refused: from 5, Seek by 11 answers 5 and leaves 16. Success
// is therefore any result of 0 or more, and not the new position.
struct SeekCase {
    const char* szName;
    SeekOp op;
    int32_t lArg;
    int32_t lResult;
    int32_t lPosAfter;
};

// Named in test output by the case, not by its bytes.
void PrintTo(const SeekCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}


// Every case starts at position 5 of the 16-byte stream.
const SeekCase kSeekCases[] = {
    {"SeekZeroReturnsPosition", SeekOp::Seek, 0, 5, 5},
    {"SeekToEndAllowed", SeekOp::Seek, 11, 5, 16},
    {"SeekPastEndRefused", SeekOp::Seek, 12, -1, 5},
    {"SeekBackToStartAllowed", SeekOp::Seek, -5, 5, 0},
    {"SeekBeforeStartRefused", SeekOp::Seek, -6, -1, 5},
    {"SeekHugeForwardDoesNotWrap", SeekOp::Seek, INT32_MAX, -1, 5},
    {"SeekHugeBackwardDoesNotWrap", SeekOp::Seek, INT32_MIN, -1, 5},
    {"SeekToSizeAllowed", SeekOp::SeekTo, 16, 5, 16},
    {"SeekToSizePlusOneRefused", SeekOp::SeekTo, 17, -1, 5},
    {"SeekToNegativeRefused", SeekOp::SeekTo, -1, -1, 5},
    {"SeekToStartAllowed", SeekOp::SeekTo, 0, 5, 0},
};

class MemStreamSeek : public ::testing::TestWithParam<SeekCase> {};

// The position may equal the size, which means the end with nothing left; one further is refused.
// The extreme distances would overflow if added to 5 or compared carelessly, so they must be
// refused without wrapping.
TEST_P(MemStreamSeek, ReturnsOldPositionOrRefusesWithoutMoving)
{
    const SeekCase& c = GetParam();
    MemStreamFixture f;
    ASSERT_EQ(f.m_Stream.SeekTo(5), 0);
    int32_t lResult = c.op == SeekOp::Seek ? f.m_Stream.Seek(c.lArg) : f.m_Stream.SeekTo(c.lArg);
    EXPECT_EQ(lResult, c.lResult);
    EXPECT_EQ(f.m_Stream.GetPos(), c.lPosAfter);
    EXPECT_EQ(f.m_Stream.GetLeftSize(), kSize - c.lPosAfter);
    // At position 16 this points one past the stream's last byte, where there is nothing left to
    // read.
    EXPECT_EQ(f.m_Stream.GetCurData(), f.m_abyBuffer.data() + c.lPosAfter);
}

INSTANTIATE_TEST_SUITE_P(MemStream, MemStreamSeek, ::testing::ValuesIn(kSeekCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(MemStream, WrittenValuesReadBackInOrder)
{
    uint8_t abyBuffer[12] = {};
    CMemStream stream(abyBuffer, sizeof(abyBuffer));
    int32_t lA = -123456, lB = 0x7FEEDDCC;
    uint16_t wC = 0xBEEF;
    ASSERT_TRUE(stream.Write(&lA, sizeof(lA)));
    ASSERT_TRUE(stream.Write(&lB, sizeof(lB)));
    ASSERT_TRUE(stream.Write(&wC, sizeof(wC)));
    // 4 + 4 + 2 bytes are used of 12.
    EXPECT_EQ(stream.GetLeftSize(), 2);

    // Reading and writing share one position, so it must go back to the start first; the answer 10
    // is where writing stopped.
    ASSERT_EQ(stream.SeekTo(0), 10);
    int32_t lA2 = 0, lB2 = 0;
    uint16_t wC2 = 0;
    ASSERT_TRUE(stream.Read(&lA2, sizeof(lA2)));
    ASSERT_TRUE(stream.Read(&lB2, sizeof(lB2)));
    ASSERT_TRUE(stream.Read(&wC2, sizeof(wC2)));
    EXPECT_EQ(lA2, lA);
    EXPECT_EQ(lB2, lB);
    EXPECT_EQ(wC2, wC);
}

// Without a buffer the size is 0, so a move by one in either direction is already out of range and
// the position stays 0.
TEST(MemStream, DefaultBuiltStreamRefusesEveryTransfer)
{
    CMemStream stream;
    uint8_t aby[4] = {1, 2, 3, 4};
    EXPECT_FALSE(stream.Write(aby, 1));
    EXPECT_FALSE(stream.Read(aby, 1));
    EXPECT_EQ(stream.Seek(1), -1);
    EXPECT_EQ(stream.SeekTo(1), -1);
    EXPECT_EQ(stream.Seek(-1), -1);
    EXPECT_EQ(stream.GetPos(), 0);
    EXPECT_EQ(stream.GetLeftSize(), 0);
    EXPECT_EQ(stream.GetCurData(), nullptr);
    EXPECT_EQ(aby[0], 1);
}

TEST(MemStream, AttachIgnoresNullBufferAndEmptySize)
{
    uint8_t abyFirst[8] = {}, abySecond[4] = {};
    CMemStream stream(abyFirst, sizeof(abyFirst));
    ASSERT_EQ(stream.SeekTo(3), 0);

    // Each of these three calls must leave the first buffer attached at position 3, with 8 - 3 = 5
    // bytes left.
    stream.Attach(nullptr, 4);
    stream.Attach(abySecond, 0);
    stream.Attach(abySecond, -4);
    EXPECT_EQ(stream.GetPos(), 3);
    EXPECT_EQ(stream.GetLeftSize(), 5);
    EXPECT_EQ(stream.GetCurData(), abyFirst + 3);

    // A valid buffer replaces the old one and starts again at 0; the position 3 isn't carried
    // over.
    stream.Attach(abySecond, sizeof(abySecond));
    EXPECT_EQ(stream.GetPos(), 0);
    EXPECT_EQ(stream.GetLeftSize(), 4);
    EXPECT_EQ(stream.GetCurData(), abySecond);
}

TEST(MemStream, SaveStreamSpansOneMegabyte)
{
    // The stream is shared by the whole program, so its position is kept here and restored at the
    // end.
    int32_t lOld = g_SaveStream.SeekTo(0);
    ASSERT_GE(lOld, 0);
    EXPECT_EQ(g_SaveStream.GetLeftSize(), 1048576);
    EXPECT_EQ(g_SaveStream.SeekTo(SAVE_STREAM_SIZE), 0);
    EXPECT_EQ(g_SaveStream.SeekTo(SAVE_STREAM_SIZE + 1), -1);
    // The answer is the full size because the refused seek above left the position at the end.
    ASSERT_EQ(g_SaveStream.SeekTo(SAVE_STREAM_SIZE - 4), SAVE_STREAM_SIZE);
    uint32_t dwTail = 0xCAFEF00D;
    EXPECT_TRUE(g_SaveStream.Write(&dwTail, sizeof(dwTail)));
    // The four bytes filled the stream exactly, so not even one more fits.
    EXPECT_FALSE(g_SaveStream.Write(&dwTail, 1));
    g_SaveStream.SeekTo(lOld);
}

}  // namespace
