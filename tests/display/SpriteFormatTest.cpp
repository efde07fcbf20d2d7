// The byte layouts shared by the sprite and picture readers and the data tools' writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "display/SpriteFormat.h"
#include "tools/SpriteWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sets just the image offset and the type, so the tag, the version and the zero bytes expected of
// the result come from the defaults of the struct and its writer. A changed default therefore
// shows up as a layout failure.
Bytes HeaderBytes()
{
    SSpriteHeader h;
    h.dwImageOffset = 0x01020304;
    h.byType = SPRITE_TYPE_ANIGROUP_PAL;
    Bytes out;
    WriteSpriteHeader(h, out);
    return out;
}

TEST(SpriteFormat, RecordsHaveTheFileLayout)
{
    // Nearly every byte differs from its neighbours, so a swapped field or a wrong byte order
    // cannot pass: 0x1122 must come out as 0x22, 0x11, and 0x44556677 as 0x77, 0x66, 0x55, 0x44.
    SAniInfo info{0x1122, 0x0033, 0x44556677, 0x8899AABB};
    SAniGroupInfo group{0x0102, 0x0304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
    SAniFrameRec frame{0x11121314, 0x15161718, 0x191A, 0x1B1C, 0x1D1E, 0x1F20};
    SAniGroupRec groupRec{0x21222324, 0x25262728, 0x292A2B2C};
    SPicHead pic{{'G', 'F'}, 0x31323334, 0x35363738, 0x393A3B3C, 0x3D, 0x3E, 0x41424344};
    struct Case {
        const char* szName;
        std::function<void(Bytes&)> write;
        Bytes expect;
    } cases[] = {
        {"header", [](Bytes& b) { b = HeaderBytes(); },
         {'P', 'E', 'A', 'K', 0x04, 0x03, 0x02, 0x01, 6, 0, 0x00, 0x01, 0, 0, 0, 0}},
        {"information block", [&](Bytes& b) { WriteAniInfo(info, b); },
         {0x22, 0x11, 0x33, 0x00, 0x77, 0x66, 0x55, 0x44, 0xBB, 0xAA, 0x99, 0x88}},
        {"group information block", [&](Bytes& b) { WriteAniGroupInfo(group, b); },
         {0x02, 0x01, 0x04, 0x03, 0x08, 0x07, 0x06, 0x05, 0x0C, 0x0B, 0x0A, 0x09, 0x10, 0x0F, 0x0E, 0x0D}},
        {"frame record", [&](Bytes& b) { WriteAniFrameRec(frame, b); },
         {0x14, 0x13, 0x12, 0x11, 0x18, 0x17, 0x16, 0x15, 0x1A, 0x19, 0x1C, 0x1B, 0x1E, 0x1D, 0x20, 0x1F}},
        {"group record", [&](Bytes& b) { WriteAniGroupRec(groupRec, b); },
         {0x24, 0x23, 0x22, 0x21, 0x28, 0x27, 0x26, 0x25, 0x2C, 0x2B, 0x2A, 0x29}},
        {"picture head", [&](Bytes& b) { WritePicHead(pic, b); },
         {'G', 'F', 0x34, 0x33, 0x32, 0x31, 0x38, 0x37, 0x36, 0x35, 0x3C, 0x3B, 0x3A, 0x39, 0x3D, 0x3E, 0x44, 0x43,
          0x42, 0x41}},
    };
    for (const Case& c : cases) {
        Bytes b;
        c.write(b);
        EXPECT_EQ(b, c.expect) << c.szName;
    }

    // And they read back, at an offset.
    Bytes b = {0xEE};
    // The writers append to the buffer, so the record starts at offset 1 behind the 0xEE. Reading
    // it there also shows that the reader goes by the offset it is given and needs no alignment.
    WriteAniFrameRec(frame, b);
    SAniFrameRec back;
    ASSERT_TRUE(ReadAniFrameRec(b, 1, back));
    EXPECT_EQ(back.dwOffset, frame.dwOffset);
    EXPECT_EQ(back.dwSize, frame.dwSize);
    EXPECT_EQ(back.wX, frame.wX);
    EXPECT_EQ(back.wHeight, frame.wHeight);
    SSpriteHeader h;
    ASSERT_TRUE(ReadSpriteHeader(HeaderBytes(), 0, h));
    EXPECT_EQ(h.dwImageOffset, 0x01020304u);
    EXPECT_EQ(h.byType, SPRITE_TYPE_ANIGROUP_PAL);
    EXPECT_EQ(h.wVersion, SPRITE_VERSION);
}

TEST(SpriteFormat, ReadsRefuseRecordsThatDoNotFit)
{
    // Twenty bytes is exactly the length of the picture head written above, the longest of these
    // records, so that one fits at offset 0 and nowhere else.
    const Bytes b(20, 0xAB);
    struct Case {
        const char* szName;
        size_t nSize;
        std::function<bool(const Bytes&, size_t)> read;
    } cases[] = {
        {"header", SPRITE_HEADER_SIZE,
         [](const Bytes& d, size_t o) { SSpriteHeader r; return ReadSpriteHeader(d, o, r); }},
        {"information block", ANI_INFO_SIZE, [](const Bytes& d, size_t o) { SAniInfo r; return ReadAniInfo(d, o, r); }},
        {"group information block", ANIGROUP_INFO_SIZE,
         [](const Bytes& d, size_t o) { SAniGroupInfo r; return ReadAniGroupInfo(d, o, r); }},
        {"frame record", ANI_FRAME_REC_SIZE,
         [](const Bytes& d, size_t o) { SAniFrameRec r; return ReadAniFrameRec(d, o, r); }},
        {"group record", ANIGROUP_REC_SIZE,
         [](const Bytes& d, size_t o) { SAniGroupRec r; return ReadAniGroupRec(d, o, r); }},
        {"picture head", PIC_HEAD_SIZE, [](const Bytes& d, size_t o) { SPicHead r; return ReadPicHead(d, o, r); }},
        {"palette of 5", 10, [](const Bytes& d, size_t o) { CColor16 p[5]; return ReadPalette(d, o, 5, p); }},
    };
    for (const Case& c : cases) {
        // The last offset at which the record still fits: a header of 16 bytes fits at 4, and at 5
        // it would run one byte past the end.
        const size_t nFits = b.size() - c.nSize;
        EXPECT_TRUE(c.read(b, nFits)) << c.szName;
        EXPECT_FALSE(c.read(b, nFits + 1)) << c.szName;
        // A check that simply added offset and size would wrap around here: SIZE_MAX + 16 gives
        // 15, which looks as if it lay inside the 20 bytes.
        EXPECT_FALSE(c.read(b, SIZE_MAX)) << c.szName;
        EXPECT_FALSE(c.read(Bytes(c.nSize - 1), 0)) << c.szName;
    }
}

TEST(SpriteFormat, SpritePaletteStartsWithMagentaAtTheEnd)
{
    CColor16 pal[256];
    // Filled with a colour that is neither zero nor magenta, so the zeros found below must have
    // been written by InitSpritePalette.
    for (CColor16& c : pal)
        c = CColor16::FromWord(0x1234);
    InitSpritePalette(pal);
    EXPECT_EQ(pal[0].GetWord(), 0);
    EXPECT_EQ(pal[254].GetWord(), 0);
    EXPECT_EQ(pal[255].GetWord(), SPRITE_MAGENTA);
}

TEST(SpriteFormat, ActionSizeCoversItsEightGroupsImages)
{
    // Two actions: the first with frames in directions 0 and 3, the second with none.
    std::vector<SAniGroupRec> groups(16);
    // Frame offsets count from their group's start, and group offsets from the start of the image
    // data. Group 0 holds 30 + 25 = 55 bytes, so group 3 starts at 55 and its one frame of 40 ends
    // at 95.
    std::vector<SAniFrameRec> frames(3);
    groups[0] = {2, 0, 0};
    frames[0] = {0, 30};
    frames[1] = {30, 25};
    groups[3] = {1, 2, 55};
    frames[2] = {0, 40};
    for (int g = 4; g < 16; ++g)
        groups[g].dwOffset = 95;
    // The size reaches from the action's start to the end of its last image, 55 + 40 = 95. Groups
    // 8 to 15 have an offset but no frames, so the second action has size 0.
    EXPECT_EQ(AniGroupActionSize(groups, frames, 0), 95u);
    EXPECT_EQ(AniGroupActionSize(groups, frames, 1), 0u);

    SSpriteHeader h;
    h.byType = SPRITE_TYPE_ANIGROUP;
    h.dwImageOffset = 100;
    // A null result means the tables are accepted. The images start at 100 and take 95 bytes, so a
    // file of 195 bytes just holds them and one of 194 does not.
    EXPECT_EQ(CheckAniGroupTables(h, groups, frames, 195), nullptr);
    EXPECT_NE(CheckAniGroupTables(h, groups, frames, 194), nullptr) << "the first action ends past the file";
}

TEST(SpriteWriter, RefusesWhatTheFormatsCannotHold)
{
    // Pixel indices must number width times height: f has the four that 2 x 2 needs, bad has
    // three. The writers report a refusal by returning an empty buffer.
    tools::SpriteFrame f{2, 2, 0, 0, {1, 1, 1, 1}};
    tools::SpriteFrame bad{2, 2, 0, 0, {1, 1, 1}};
    const std::vector<uint16_t> pal(257, 0);
    EXPECT_FALSE(tools::WriteAniFile({f}, pal.data(), 256).empty());
    EXPECT_TRUE(tools::WriteAniFile({f}, pal.data(), 257).empty());
    EXPECT_TRUE(tools::WriteAniFile({}, nullptr, 0).empty());
    EXPECT_TRUE(tools::WriteAniFile({bad}, nullptr, 0).empty());
    // Groups come in eights, one for each direction, so seven are refused even though each has a
    // frame. Eight groups without a single frame are refused as well.
    EXPECT_TRUE(tools::WriteAniGroupFile(std::vector<std::vector<tools::SpriteFrame>>(7, {f}), nullptr, 0).empty());
    EXPECT_TRUE(tools::WriteAniGroupFile(std::vector<std::vector<tools::SpriteFrame>>(8), nullptr, 0).empty());
    // A picture takes one colour fewer than an animation: 256 is refused here but accepted by
    // WriteAniFile above.
    EXPECT_TRUE(tools::WritePicFile(f, pal.data(), 256).empty());
    EXPECT_FALSE(tools::WritePicFile(f, pal.data(), 255).empty());
}

}  // namespace
