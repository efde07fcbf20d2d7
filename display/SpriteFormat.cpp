/*
 * Reads, writes and checks the records of sprite, sprite-group and picture files. The readers and
 * writers go field by field in file order, and the offset functions work out where each table
 * starts. The Check functions return null for acceptance or a fixed text with the reason for
 * refusal. For a group file the order matters: CheckAniGroupImageOffset, then CheckAniGroupHead,
 * then CheckAniGroupTables, as each relies on limits the one before has established.
 */
#include "display/SpriteFormat.h"

namespace {

// Two bytes per colour, so 256 colours take 512 bytes; without a palette the colour count is
// ignored.
uint64_t PaletteBytes(bool bPalette, uint16_t wColors) { return bPalette ? 2ull * wColors : 0; }

}  // namespace

bool ReadSpriteHeader(ByteSpan data, size_t nOffset, SSpriteHeader& out)
{
    CByteReader in(data, nOffset);
    // One size test covers all the fields below, so a short block returns false with out
    // untouched. The other record readers work the same way.
    if (!in.Has(SPRITE_HEADER_SIZE))
        return false;
    for (uint8_t& b : out.byMagic)
        b = in.U8();
    out.dwImageOffset = in.U32();
    out.byType = in.U8();
    out.byReserved = in.U8();
    out.wVersion = in.U16();
    out.dwReserved = in.U32();
    return true;
}

bool ReadAniInfo(ByteSpan data, size_t nOffset, SAniInfo& out)
{
    CByteReader in(data, nOffset);
    if (!in.Has(ANI_INFO_SIZE))
        return false;
    out.wInfoSize = in.U16();
    out.wColors = in.U16();
    out.dwDataSize = in.U32();
    out.dwFrames = in.U32();
    return true;
}

bool ReadAniGroupInfo(ByteSpan data, size_t nOffset, SAniGroupInfo& out)
{
    CByteReader in(data, nOffset);
    if (!in.Has(ANIGROUP_INFO_SIZE))
        return false;
    out.wInfoSize = in.U16();
    out.wColors = in.U16();
    out.dwDataSize = in.U32();
    out.dwGroups = in.U32();
    out.dwFrames = in.U32();
    return true;
}

bool ReadAniFrameRec(ByteSpan data, size_t nOffset, SAniFrameRec& out)
{
    CByteReader in(data, nOffset);
    if (!in.Has(ANI_FRAME_REC_SIZE))
        return false;
    out.dwOffset = in.U32();
    out.dwSize = in.U32();
    out.wX = in.U16();
    out.wY = in.U16();
    out.wWidth = in.U16();
    out.wHeight = in.U16();
    return true;
}

bool ReadAniGroupRec(ByteSpan data, size_t nOffset, SAniGroupRec& out)
{
    CByteReader in(data, nOffset);
    if (!in.Has(ANIGROUP_REC_SIZE))
        return false;
    out.dwFrames = in.U32();
    out.dwFirstFrame = in.U32();
    out.dwOffset = in.U32();
    return true;
}

bool ReadPicHead(ByteSpan data, size_t nOffset, SPicHead& out)
{
    CByteReader in(data, nOffset);
    if (!in.Has(PIC_HEAD_SIZE))
        return false;
    out.bySign[0] = in.U8();
    out.bySign[1] = in.U8();
    // The 32-bit size follows the two sign bytes directly, so it sits at an unaligned offset;
    // reading single fields avoids depending on struct padding.
    out.dwSize = in.U32();
    out.dwWidth = in.U32();
    out.dwHeight = in.U32();
    out.byColors = in.U8();
    out.byEncoding = in.U8();
    out.dwDataOffset = in.U32();
    return true;
}

bool ReadPalette(ByteSpan data, size_t nOffset, int nColors, CColor16* pOut)
{
    CByteReader in(data, nOffset);
    // The negative test must come first: cast to size_t, -1 would become a huge count. pOut needs
    // room for nColors entries.
    if (nColors < 0 || !in.Has(2 * static_cast<size_t>(nColors)))
        return false;
    for (int i = 0; i < nColors; ++i)
        pOut[i] = CColor16::FromWord(in.U16());
    return true;
}

// The writers append to out and must keep the field order of their readers; a change to one side
// needs the same change on the other.
void WriteSpriteHeader(const SSpriteHeader& in, std::vector<uint8_t>& out)
{
    for (uint8_t b : in.byMagic)
        PutU8(out, b);
    PutU32(out, in.dwImageOffset);
    PutU8(out, in.byType);
    PutU8(out, in.byReserved);
    PutU16(out, in.wVersion);
    PutU32(out, in.dwReserved);
}

void WriteAniInfo(const SAniInfo& in, std::vector<uint8_t>& out)
{
    PutU16(out, in.wInfoSize);
    PutU16(out, in.wColors);
    PutU32(out, in.dwDataSize);
    PutU32(out, in.dwFrames);
}

void WriteAniGroupInfo(const SAniGroupInfo& in, std::vector<uint8_t>& out)
{
    PutU16(out, in.wInfoSize);
    PutU16(out, in.wColors);
    PutU32(out, in.dwDataSize);
    PutU32(out, in.dwGroups);
    PutU32(out, in.dwFrames);
}

void WriteAniFrameRec(const SAniFrameRec& in, std::vector<uint8_t>& out)
{
    PutU32(out, in.dwOffset);
    PutU32(out, in.dwSize);
    PutU16(out, in.wX);
    PutU16(out, in.wY);
    PutU16(out, in.wWidth);
    PutU16(out, in.wHeight);
}

void WriteAniGroupRec(const SAniGroupRec& in, std::vector<uint8_t>& out)
{
    PutU32(out, in.dwFrames);
    PutU32(out, in.dwFirstFrame);
    PutU32(out, in.dwOffset);
}

void WritePicHead(const SPicHead& in, std::vector<uint8_t>& out)
{
    PutU8(out, in.bySign[0]);
    PutU8(out, in.bySign[1]);
    PutU32(out, in.dwSize);
    PutU32(out, in.dwWidth);
    PutU32(out, in.dwHeight);
    PutU8(out, in.byColors);
    PutU8(out, in.byEncoding);
    PutU32(out, in.dwDataOffset);
}

void WritePalette(const uint16_t* pColors, int nColors, std::vector<uint8_t>& out)
{
    for (int i = 0; i < nColors; ++i)
        PutU16(out, pColors[i]);
}

void InitSpritePalette(CColor16* pPalette256)
{
    for (int i = 0; i < SPRITE_MAX_COLORS; ++i)
        pPalette256[i] = CColor16();
    // Set after the loop, which would otherwise overwrite it. A palette read later with fewer than
    // 256 colours leaves this entry in place.
    pPalette256[255] = CColor16::FromWord(SPRITE_MAGENTA);
}

uint64_t AniFrameRecOffset(const SSpriteHeader& h, const SAniInfo& info)
{
    return SPRITE_HEADER_SIZE + ANI_INFO_SIZE + PaletteBytes(AniHasPalette(h), info.wColors);
}

uint64_t AniImageOffset(const SAniInfo& info)
{
    // Starts from the info size the file states, whereas AniFrameRecOffset counts the palette
    // itself. The two agree when wInfoSize is ANI_INFO_SIZE plus the palette bytes. The frame
    // count is widened before multiplying, so a huge one cannot wrap.
    return SPRITE_HEADER_SIZE + uint64_t{info.wInfoSize} + ANI_FRAME_REC_SIZE * uint64_t{info.dwFrames};
}

uint64_t AniGroupRecOffset(const SSpriteHeader& h, const SAniGroupInfo& info)
{
    return SPRITE_HEADER_SIZE + ANIGROUP_INFO_SIZE + PaletteBytes(AniGroupHasPalette(h), info.wColors);
}

uint64_t AniGroupFrameRecOffset(const SSpriteHeader& h, const SAniGroupInfo& info)
{
    // The tables follow each other: header, info, palette, group records, frame records.
    return AniGroupRecOffset(h, info) + ANIGROUP_REC_SIZE * uint64_t{info.dwGroups};
}

// Adds up, for each direction of the action, where its last frame ends, taking that as the length
// of the direction's images. Last frames at offset 300 with size 100 and at offset 200 with size
// 50 give 400 + 250 = 650.
uint64_t AniGroupActionSize(const std::vector<SAniGroupRec>& groups, const std::vector<SAniFrameRec>& frames,
                            size_t nAction)
{
    uint64_t nSize = 0;
    for (size_t g = nAction * SPRITE_GROUPS_PER_ACTION;
         g < (nAction + 1) * SPRITE_GROUPS_PER_ACTION && g < groups.size(); ++g) {
        const SAniGroupRec& rec = groups[g];
        if (rec.dwFrames == 0)
            continue;  // an empty direction adds no images
        // Needs a count above zero: with first frame 5 and count 0 this would name frame 4, which
        // belongs to another group.
        const uint64_t nLast = uint64_t{rec.dwFirstFrame} + rec.dwFrames - 1;
        // This and the group bound in the loop keep the indexing valid even for tables that have
        // not been checked.
        if (nLast >= frames.size())
            continue;
        nSize += uint64_t{frames[nLast].dwOffset} + frames[nLast].dwSize;
    }
    return nSize;
}

const char* CheckAniHead(const SSpriteHeader& h, const SAniInfo& info, uint64_t nFileLength)
{
    if (h.byType >= SPRITE_TYPE_LIMIT)
        return "unknown sprite type";
    if (AniHasPalette(h) && info.wColors > SPRITE_MAX_COLORS)
        return "more than 256 palette colours";
    if (info.dwFrames == 0)
        return "no frames";
    // The frame records as read and the image block as sought must both lie in the file.
    if (AniFrameRecOffset(h, info) + ANI_FRAME_REC_SIZE * uint64_t{info.dwFrames} > nFileLength)
        return "frame records past the end of the file";
    // Tested separately because this offset comes from wInfoSize, which may differ from the layout
    // used for the frame records.
    if (AniImageOffset(info) + info.dwDataSize > nFileLength)
        return "frame images past the end of the file";
    return nullptr;
}

const char* CheckAniFrames(const SAniInfo& info, const std::vector<SAniFrameRec>& frames)
{
    for (const SAniFrameRec& rec : frames) {
        // The sum is 64-bit, so a large offset cannot wrap to a small one. In a block of 1000
        // bytes, offset 900 with size 100 just fits and size 101 is refused.
        if (uint64_t{rec.dwOffset} + rec.dwSize > info.dwDataSize)
            return "frame image past the frame-image block";
    }
    return nullptr;
}

const char* CheckAniGroupImageOffset(const SSpriteHeader& h, uint64_t nFileLength)
{
    if (h.byType >= SPRITE_TYPE_LIMIT)
        return "unknown sprite type";
    // Needs only the header, so it can run before the group info is read. It sets the limit that
    // CheckAniGroupHead measures the tables against.
    if (h.dwImageOffset < SPRITE_HEADER_SIZE + ANIGROUP_INFO_SIZE || h.dwImageOffset > nFileLength)
        return "frame-image offset outside the file";
    return nullptr;
}

const char* CheckAniGroupHead(const SSpriteHeader& h, const SAniGroupInfo& info)
{
    if (AniGroupHasPalette(h) && info.wColors > SPRITE_MAX_COLORS)
        return "more than 256 palette colours";
    // Zero needs its own test, since 0 divides evenly too. 16 groups make two actions; 12 are
    // refused.
    if (info.dwGroups == 0 || info.dwGroups % SPRITE_GROUPS_PER_ACTION != 0)
        return "group count not a multiple of 8";
    if (info.dwFrames == 0)
        return "no frames";
    // With the image offset already known to lie in the file, ending before it places the tables
    // in the file as well.
    if (AniGroupFrameRecOffset(h, info) + ANI_FRAME_REC_SIZE * uint64_t{info.dwFrames} > h.dwImageOffset)
        return "group and frame records past the frame-image offset";
    return nullptr;
}

const char* CheckAniGroupTables(const SSpriteHeader& h, const std::vector<SAniGroupRec>& groups,
                                const std::vector<SAniFrameRec>& frames, uint64_t nFileLength)
{
    uint64_t nTotal = 0;
    for (const SAniGroupRec& rec : groups) {
        // Makes the frame indexing further down valid for every group.
        if (uint64_t{rec.dwFirstFrame} + rec.dwFrames > frames.size())
            return "group frames past the frame count";
        // The range test alone lets groups share frames: two groups of 8, both starting at 0, fit
        // a file of 10, but their total of 16 is refused. The total also bounds the work of the
        // frame loop below.
        nTotal += rec.dwFrames;
    }
    // Each frame belongs to one group, so the groups cannot hold more than there are.
    if (nTotal > frames.size())
        return "groups hold more frames than the file";
    // An action is read as one block from its first group's offset; each of its frames must
    // lie in that block, and the block in the file.
    const size_t nActions = groups.size() / SPRITE_GROUPS_PER_ACTION;
    // Whole actions only; groups left over after the last multiple of 8 would go unchecked, which
    // is why the head check refuses such counts.
    for (size_t a = 0; a < nActions; ++a) {
        // The first group's offset is the base even when that group has no frames.
        const uint64_t nBase = groups[a * SPRITE_GROUPS_PER_ACTION].dwOffset;
        const uint64_t nSize = AniGroupActionSize(groups, frames, a);
        for (size_t g = a * SPRITE_GROUPS_PER_ACTION; g < (a + 1) * SPRITE_GROUPS_PER_ACTION; ++g) {
            const SAniGroupRec& rec = groups[g];
            if (rec.dwFrames == 0)
                continue;
            // The subtraction below is unsigned and would wrap to a huge value for an offset under
            // the base.
            if (rec.dwOffset < nBase)
                return "group images before their action's";
            for (uint32_t i = 0; i < rec.dwFrames; ++i) {
                const SAniFrameRec& f = frames[size_t{rec.dwFirstFrame} + i];
                // With base 1000 and a group at 1400, a frame at offset 200 with size 50 ends at
                // 400 + 250 = 650, which just fits an action of 650 bytes.
                if (rec.dwOffset - nBase + f.dwOffset + f.dwSize > nSize)
                    return "frame image past its action's images";
            }
        }
        // An action whose directions are all empty has size 0 and reads nothing, so its offset is
        // not tested.
        if (nSize > 0 && uint64_t{h.dwImageOffset} + nBase + nSize > nFileLength)
            return "frame images past the end of the file";
    }
    return nullptr;
}

const char* CheckPicHead(const SPicHead& head, uint64_t nFileLength)
{
    if (head.dwSize == 0 || head.dwWidth == 0 || head.dwHeight == 0 || head.dwDataOffset < PIC_HEAD_SIZE)
        return "bad picture head";
    // Limits a picture to 8192 x 8192, or 67108864 pixels, so the pixel count fits in 32 bits.
    if (head.dwWidth > PIC_MAX_SIDE || head.dwHeight > PIC_MAX_SIDE)
        return "picture larger than 8192 pixels a side";
    // Two bytes per palette colour; the count is one byte, so the palette adds at most 510 bytes.
    if (head.dwSize < PIC_HEAD_SIZE + 2u * head.byColors)
        return "picture size smaller than its head and palette";
    if (head.dwSize > nFileLength)
        return "picture size past the end of the file";
    return nullptr;
}
