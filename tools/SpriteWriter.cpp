/*
 * Turns index images into the bytes of sprite and picture files, with an empty vector as the sign
 * of failure. For sprites, each frame is checked and encoded, and a record of its place is kept
 * beside the growing image block. The info blocks hold totals, so they are filled after that loop.
 * The parts then go out in file order: header, info, palette, records, images. A picture has no
 * records: it is one encoded frame with its palette inside.
 */
#include "tools/SpriteWriter.h"

#include <cstddef>

#include "display/SpriteFormat.h"
#include "platform/kxengine/FrameImage.h"

namespace tools {

namespace {

// FrameRec stores sizes and offsets in 16 bits, so values outside 0..65535 are refused here
// instead of being cut there. The sizes are multiplied as size_t because 65535 x 65535 would
// overflow an int.
bool FrameFits(const SpriteFrame& f)
{
    return f.nWidth > 0 && f.nHeight > 0 && f.nWidth <= UINT16_MAX && f.nHeight <= UINT16_MAX && f.nX >= 0
           && f.nY >= 0 && f.nX <= UINT16_MAX && f.nY <= UINT16_MAX
           && f.indices.size() == static_cast<size_t>(f.nWidth) * static_cast<size_t>(f.nHeight);
}

// The frame's image, without a palette of its own: the sprite's applies.
std::vector<uint8_t> FrameImage(const SpriteFrame& f, FrameEncoding eEncoding)
{
    if (!FrameFits(f))
        return {};
    return kx::WriteFrameImage(f.nWidth, f.nHeight, f.indices.data(), nullptr, 0, static_cast<int>(eEncoding));
}

// The 16-bit casts rely on FrameFits having accepted the frame, so callers encode the image first.
// nOffset counts from a base the caller picks: the whole image block for a single sprite, the
// group's first image for a sprite group.
SAniFrameRec FrameRec(const SpriteFrame& f, size_t nOffset, size_t nSize)
{
    SAniFrameRec rec;
    rec.dwOffset = static_cast<uint32_t>(nOffset);
    rec.dwSize = static_cast<uint32_t>(nSize);
    rec.wX = static_cast<uint16_t>(f.nX);
    rec.wY = static_cast<uint16_t>(f.nY);
    rec.wWidth = static_cast<uint16_t>(f.nWidth);
    rec.wHeight = static_cast<uint16_t>(f.nHeight);
    return rec;
}

// A null palette is accepted only together with zero colours.
bool PaletteFits(const uint16_t* pPalette, int nColors, int nMax)
{
    return nColors >= 0 && nColors <= nMax && (nColors == 0 || pPalette);
}

}  // namespace

std::vector<uint8_t> WriteAniFile(const std::vector<SpriteFrame>& frames, const uint16_t* pPalette, int nColors,
                                  FrameEncoding eEncoding)
{
    if (frames.empty() || !PaletteFits(pPalette, nColors, SPRITE_MAX_COLORS))
        return {};
    std::vector<uint8_t> images;
    std::vector<SAniFrameRec> recs;
    for (const SpriteFrame& f : frames) {
        std::vector<uint8_t> image = FrameImage(f, eEncoding);
        if (image.empty())
            return {};
        // The record is made before the image is appended, while images.size() is still the
        // frame's start: images of 100 and 60 bytes get offsets 0 and 100.
        recs.push_back(FrameRec(f, images.size(), image.size()));
        images.insert(images.end(), image.begin(), image.end());
    }
    if (images.size() > INT32_MAX)
        return {};

    SSpriteHeader header;
    header.byType = nColors > 0 ? SPRITE_TYPE_ANI_PAL : SPRITE_TYPE_ANI;
    SAniInfo info;
    // The info size includes the palette that follows, two bytes a colour, so 256 colours add 512.
    info.wInfoSize = static_cast<uint16_t>(ANI_INFO_SIZE + 2 * nColors);
    info.wColors = static_cast<uint16_t>(nColors);
    info.dwDataSize = static_cast<uint32_t>(images.size());
    info.dwFrames = static_cast<uint32_t>(recs.size());

    std::vector<uint8_t> out;
    WriteSpriteHeader(header, out);
    WriteAniInfo(info, out);
    WritePalette(pPalette, nColors, out);
    for (const SAniFrameRec& rec : recs)
        WriteAniFrameRec(rec, out);
    out.insert(out.end(), images.begin(), images.end());
    return out;
}

std::vector<uint8_t> WriteAniGroupFile(const std::vector<std::vector<SpriteFrame>>& groups, const uint16_t* pPalette,
                                       int nColors, FrameEncoding eEncoding)
{
    // Zero groups would pass the remainder test, so the empty list is refused separately. 16
    // groups make two actions; 12 are refused.
    if (groups.empty() || groups.size() % SPRITE_GROUPS_PER_ACTION != 0
        || !PaletteFits(pPalette, nColors, SPRITE_MAX_COLORS))
        return {};
    std::vector<uint8_t> images;
    std::vector<SAniGroupRec> groupRecs;
    std::vector<SAniFrameRec> frameRecs;
    // Groups follow one another, so an action's images are one block from its first group on.
    for (const std::vector<SpriteFrame>& group : groups) {
        // Start values are taken before the group's frames are added, so an empty group gets the
        // same start as the next one: groups of 3, 0 and 2 frames have first frames 0, 3 and 3.
        SAniGroupRec groupRec;
        groupRec.dwFrames = static_cast<uint32_t>(group.size());
        groupRec.dwFirstFrame = static_cast<uint32_t>(frameRecs.size());
        groupRec.dwOffset = static_cast<uint32_t>(images.size());
        const size_t nGroupStart = images.size();
        for (const SpriteFrame& f : group) {
            std::vector<uint8_t> image = FrameImage(f, eEncoding);
            if (image.empty())
                return {};
            // Offsets restart in each group: a frame at byte 580 of the block, in a group that
            // starts at 500, gets 80.
            frameRecs.push_back(FrameRec(f, images.size() - nGroupStart, image.size()));
            images.insert(images.end(), image.begin(), image.end());
        }
        groupRecs.push_back(groupRec);
    }
    // Single groups may be empty, but a file without one frame is refused.
    if (frameRecs.empty())
        return {};

    SSpriteHeader header;
    header.byType = nColors > 0 ? SPRITE_TYPE_ANIGROUP_PAL : SPRITE_TYPE_ANIGROUP;
    SAniGroupInfo info;
    info.wInfoSize = static_cast<uint16_t>(ANIGROUP_INFO_SIZE + 2 * nColors);
    info.wColors = static_cast<uint16_t>(nColors);
    info.dwDataSize = static_cast<uint32_t>(images.size());
    info.dwGroups = static_cast<uint32_t>(groupRecs.size());
    info.dwFrames = static_cast<uint32_t>(frameRecs.size());
    // The images follow the last frame record. The offset is worked out from header and info, so
    // their fields above must be set first, and the header can be written only once dwImageOffset
    // is in. The 64-bit sum lets the limit be tested before the value is narrowed.
    const uint64_t nImageOffset = AniGroupFrameRecOffset(header, info) + ANI_FRAME_REC_SIZE * frameRecs.size();
    if (nImageOffset + images.size() > INT32_MAX)
        return {};
    header.dwImageOffset = static_cast<uint32_t>(nImageOffset);

    std::vector<uint8_t> out;
    WriteSpriteHeader(header, out);
    WriteAniGroupInfo(info, out);
    WritePalette(pPalette, nColors, out);
    for (const SAniGroupRec& rec : groupRecs)
        WriteAniGroupRec(rec, out);
    for (const SAniFrameRec& rec : frameRecs)
        WriteAniFrameRec(rec, out);
    out.insert(out.end(), images.begin(), images.end());
    return out;
}

// The limit is 255 colours, not 256, as index 255 is the transparent one. The drawing offset is
// not passed to the encoder, yet FrameFits still requires it to be in range.
std::vector<uint8_t> WritePicFile(const SpriteFrame& image, const uint16_t* pPalette, int nColors,
                                  FrameEncoding eEncoding)
{
    // The picture's head is the frame image's head: the engine decodes the whole file.
    if (!FrameFits(image) || !PaletteFits(pPalette, nColors, 255))
        return {};
    return kx::WriteFrameImage(image.nWidth, image.nHeight, image.indices.data(), pPalette, nColors,
                               static_cast<int>(eEncoding));
}

}  // namespace tools
