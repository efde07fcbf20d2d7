// The byte layouts of sprite files (.mfp single sprites, .msp sprite groups) and of the head of
// static pictures (.sfp), little-endian. The readers and the data tools' writers share them.
//
// Every Read function takes the bytes and an offset into them and fails (false) when the record
// does not fit; every Write function appends the record's bytes. The Check functions hold what
// a file's numbers must satisfy before anything is sized from them, and name what is wrong.
#pragma once
#include "common/ByteReader.h"
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/Color16.h"

constexpr size_t SPRITE_HEADER_SIZE = 16;
constexpr size_t ANI_INFO_SIZE = 12;
constexpr size_t ANIGROUP_INFO_SIZE = 16;
constexpr size_t ANI_FRAME_REC_SIZE = 16;
constexpr size_t ANIGROUP_REC_SIZE = 12;
constexpr size_t PIC_HEAD_SIZE = 20;
// The engine decodes no picture wider or taller.
constexpr uint32_t PIC_MAX_SIDE = 8192;

// Sprite types: a file is read only below SPRITE_TYPE_LIMIT.
constexpr uint8_t SPRITE_TYPE_ANI = 3;            // single sprite without a palette
constexpr uint8_t SPRITE_TYPE_ANI_PAL = 4;        // single sprite with a palette
constexpr uint8_t SPRITE_TYPE_ANIGROUP = 5;       // sprite group without a palette
constexpr uint8_t SPRITE_TYPE_ANIGROUP_PAL = 6;   // sprite group with a palette
constexpr uint8_t SPRITE_TYPE_LIMIT = 7;
constexpr uint16_t SPRITE_VERSION = 256;
constexpr int SPRITE_MAX_COLORS = 256;
constexpr int SPRITE_GROUPS_PER_ACTION = 8;       // one group per direction
constexpr uint16_t SPRITE_MAGENTA = 0xF81F;

// File offset 0 of both sprite formats.
struct SSpriteHeader {
    uint8_t byMagic[4] = {'P', 'E', 'A', 'K'};  // not checked by the readers
    uint32_t dwImageOffset = 0;                 // sprite group: where the frame images begin (H)
    uint8_t byType = 0;
    uint8_t byReserved = 0;
    uint16_t wVersion = SPRITE_VERSION;
    uint32_t dwReserved = 0;
};

// .mfp, at 16.
struct SAniInfo {
    uint16_t wInfoSize = 0;   // S: this block and the palette, to find the frame images
    uint16_t wColors = 0;     // N
    uint32_t dwDataSize = 0;  // D: the frame-image block
    uint32_t dwFrames = 0;    // K
};

// .msp, at 16.
struct SAniGroupInfo {
    uint16_t wInfoSize = 0;   // not read
    uint16_t wColors = 0;     // N
    uint32_t dwDataSize = 0;  // all frame images
    uint32_t dwGroups = 0;    // G: 8 per action
    uint32_t dwFrames = 0;    // F
};

// Both formats. The offset is from the frame-image block (.mfp) or from its group's images (.msp).
struct SAniFrameRec {
    uint32_t dwOffset = 0;
    uint32_t dwSize = 0;
    uint16_t wX = 0;
    uint16_t wY = 0;
    uint16_t wWidth = 0;
    uint16_t wHeight = 0;
};

// .msp: group = action * 8 + direction.
struct SAniGroupRec {
    uint32_t dwFrames = 0;
    uint32_t dwFirstFrame = 0;
    uint32_t dwOffset = 0;  // of the group's images from H
};

// .sfp: also the head of every frame image.
struct SPicHead {
    uint8_t bySign[2] = {'G', 'F'};
    uint32_t dwSize = 0;  // the whole file
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    uint8_t byColors = 0;
    uint8_t byEncoding = 0;
    uint32_t dwDataOffset = 0;
};

static_assert(sizeof(SSpriteHeader) == SPRITE_HEADER_SIZE);
static_assert(sizeof(SAniInfo) == ANI_INFO_SIZE);
static_assert(sizeof(SAniGroupInfo) == ANIGROUP_INFO_SIZE);
static_assert(sizeof(SAniFrameRec) == ANI_FRAME_REC_SIZE);
static_assert(sizeof(SAniGroupRec) == ANIGROUP_REC_SIZE);


bool ReadSpriteHeader(ByteSpan data, size_t nOffset, SSpriteHeader& out);
bool ReadAniInfo(ByteSpan data, size_t nOffset, SAniInfo& out);
bool ReadAniGroupInfo(ByteSpan data, size_t nOffset, SAniGroupInfo& out);
bool ReadAniFrameRec(ByteSpan data, size_t nOffset, SAniFrameRec& out);
bool ReadAniGroupRec(ByteSpan data, size_t nOffset, SAniGroupRec& out);
bool ReadPicHead(ByteSpan data, size_t nOffset, SPicHead& out);
// nColors RGB565 entries into pOut.
bool ReadPalette(ByteSpan data, size_t nOffset, int nColors, CColor16* pOut);

void WriteSpriteHeader(const SSpriteHeader& in, std::vector<uint8_t>& out);
void WriteAniInfo(const SAniInfo& in, std::vector<uint8_t>& out);
void WriteAniGroupInfo(const SAniGroupInfo& in, std::vector<uint8_t>& out);
void WriteAniFrameRec(const SAniFrameRec& in, std::vector<uint8_t>& out);
void WriteAniGroupRec(const SAniGroupRec& in, std::vector<uint8_t>& out);
void WritePicHead(const SPicHead& in, std::vector<uint8_t>& out);
void WritePalette(const uint16_t* pColors, int nColors, std::vector<uint8_t>& out);

// The 256-entry table a sprite's colours are copied over: entry 255 magenta, so a file with
// fewer colours keeps the colour-keyed one there.
void InitSpritePalette(CColor16* pPalette256);
// A table of colours as the engine takes it.
inline const uint16_t* PaletteWords(const CColor16* pPalette)
{
    return reinterpret_cast<const uint16_t*>(pPalette);
}

inline bool AniHasPalette(const SSpriteHeader& h) { return h.byType == SPRITE_TYPE_ANI_PAL; }
inline bool AniGroupHasPalette(const SSpriteHeader& h) { return h.byType == SPRITE_TYPE_ANIGROUP_PAL; }

// .mfp: where the frame records and the frame images start.
uint64_t AniFrameRecOffset(const SSpriteHeader& h, const SAniInfo& info);
uint64_t AniImageOffset(const SAniInfo& info);
// .msp: where the group records and the frame records start.
uint64_t AniGroupRecOffset(const SSpriteHeader& h, const SAniGroupInfo& info);
uint64_t AniGroupFrameRecOffset(const SSpriteHeader& h, const SAniGroupInfo& info);
// .msp: the bytes of action nAction's images, read in one go from H + its first group's offset.
// The tables must have passed CheckAniGroupTables (or at least its frame-range check).
uint64_t AniGroupActionSize(const std::vector<SAniGroupRec>& groups, const std::vector<SAniFrameRec>& frames,
                            size_t nAction);

// Null when the numbers hold, else what is wrong. nFileLength is the whole file's.
const char* CheckAniHead(const SSpriteHeader& h, const SAniInfo& info, uint64_t nFileLength);
const char* CheckAniFrames(const SAniInfo& info, const std::vector<SAniFrameRec>& frames);
// .msp in two steps: the header alone (before the head up to H is read), then the head.
const char* CheckAniGroupImageOffset(const SSpriteHeader& h, uint64_t nFileLength);
const char* CheckAniGroupHead(const SSpriteHeader& h, const SAniGroupInfo& info);
const char* CheckAniGroupTables(const SSpriteHeader& h, const std::vector<SAniGroupRec>& groups,
                                const std::vector<SAniFrameRec>& frames, uint64_t nFileLength);
const char* CheckPicHead(const SPicHead& head, uint64_t nFileLength);
