/*
 * Reads and writes map files: a header, a table of block offsets, then run-length coded tile
 * records for each block. Reading goes from ReadMapHeader through the header and layout checks to
 * ReadMapBlockOffset and ParseMapBlock, with the checked layout supplying block sizes and origins.
 * Writing encodes each block with WriteMapBlock and hands the results to BuildMapFile. The
 * functions share no state, and the tile helpers tie a step of a block's walk to a place on the
 * map.
 */
#include "map/MapFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// Overwrites four bytes that must already be in the vector, low byte first, where PutU32 appends.
void SetU32(std::vector<uint8_t>& out, size_t nPos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[nPos + i] = static_cast<uint8_t>(v >> (8 * i));
}

// lLength must be 1 to 128: stored as length - 1 it fits the low 7 bits, while 129 would spill
// into the record flag.
void PutRun(std::vector<uint8_t>& out, bool bRecords, int32_t lLength)
{
    PutU8(out, static_cast<uint8_t>((bRecords ? MAP_RUN_RECORDS : 0) | (lLength - 1)));
}

}  // namespace

bool ReadMapHeader(ByteSpan data, SMapFileHeader& out)
{
    CByteReader in(data, 0);
    if (!in.Has(MAP_HEADER_SIZE))
        return false;
    out.dwSize = in.U32();
    out.dwVersion = in.U32();
    out.lWidth = static_cast<int32_t>(in.U32());
    out.lHeight = static_cast<int32_t>(in.U32());
    for (char& c : out.szName)
        c = static_cast<char>(in.U8());
    return true;
}

void WriteMapHeader(const SMapFileHeader& in, std::vector<uint8_t>& out)
{
    PutU32(out, in.dwSize);
    PutU32(out, in.dwVersion);
    PutU32(out, static_cast<uint32_t>(in.lWidth));
    PutU32(out, static_cast<uint32_t>(in.lHeight));
    for (char c : in.szName)
        PutU8(out, static_cast<uint8_t>(c));
}

bool CheckMapHeader(const SMapFileHeader& header)
{
    return header.dwSize >= MAP_FILE_MIN_SIZE_WORD && header.dwVersion <= MAP_FILE_VERSION && header.lWidth > 0 &&
           header.lHeight > 0;
}

// The order of the tests matters: the size caps keep the rounding sums below within 32 bits. out
// is written only on success, so a refused header leaves the caller's layout as it was.
const char* CheckMapLayout(const SMapFileHeader& header, uint64_t nFileLength, SMapLayout& out)
{
    if (header.dwVersion != MAP_FILE_VERSION)
        return "the version is not 0x10102";
    if (header.lWidth <= 0 || header.lHeight <= 0)
        return "the width or height is not positive";
    if (header.lWidth > MAP_MAX_WIDTH || header.lHeight > MAP_MAX_HEIGHT)
        return "the width or height is too large";
    SMapLayout layout;
    // Clearing the low bits rounds down because the tile sizes are powers of two: a width of 1100
    // becomes 1088, which then needs 2 blocks.
    layout.lWidth = header.lWidth & ~(MAP_TILE_WIDTH - 1);
    layout.lHeight = header.lHeight & ~(MAP_TILE_HEIGHT - 1);
    if (layout.lWidth == 0 || layout.lHeight == 0)
        return "the map is smaller than one tile";
    layout.lBlocksX = (layout.lWidth + MAP_BLOCK_WIDTH - 1) / MAP_BLOCK_WIDTH;
    layout.lBlocksY = (layout.lHeight + MAP_BLOCK_HEIGHT - 1) / MAP_BLOCK_HEIGHT;
    // Both are capped above, so the product and the table size fit in 64 bits with room.
    const uint64_t nBlocks = static_cast<uint64_t>(layout.lBlocksX) * static_cast<uint64_t>(layout.lBlocksY);
    if (MAP_HEADER_SIZE + 4 * nBlocks > nFileLength)
        return "the block offset table does not fit the file";
    layout.lBlocks = static_cast<int32_t>(nBlocks);
    out = layout;
    return nullptr;
}

void CopyMapName(const SMapFileHeader& header, char* szOut, size_t nOutSize)
{
    // With nOutSize 0 the subtraction would wrap to a huge limit. The second bound stops the scan
    // in a name that fills all 128 bytes and has no NUL.
    const size_t nMax = std::min(nOutSize - 1, MAP_NAME_SIZE);
    size_t n = 0;
    while (n < nMax && header.szName[n] != '\0')
        ++n;
    std::memcpy(szOut, header.szName, n);
    szOut[n] = '\0';
}

bool ReadMapBlockOffset(ByteSpan data, int32_t lIndex, uint32_t& dwOut)
{
    // A negative index would become a huge offset in the cast to size_t.
    if (lIndex < 0)
        return false;
    CByteReader in(data, MAP_HEADER_SIZE + 4 * static_cast<size_t>(lIndex));
    if (!in.Has(4))
        return false;
    dwOut = in.U32();
    return true;
}

void GetMapBlockSize(const SMapLayout& layout, int32_t lX, int32_t lY, int32_t& lRows, int32_t& lSteps)
{
    lRows = MAP_BLOCK_ROWS;
    lSteps = MAP_BLOCK_STEPS;
    // In a map 1088 wide the block at x = 1024 has (64 + 31) / 32 = 2 steps. For a block starting
    // well past the edge the sum is negative and is held at 0.
    if (lX + MAP_BLOCK_WIDTH > layout.lWidth)
        lSteps = std::max(0, (layout.lWidth - lX + 31) / 32);
    if (lY + MAP_BLOCK_HEIGHT > layout.lHeight)
        lRows = std::max(0, (layout.lHeight - lY + 31) / 32);
}

// Blocks are numbered row by row: with 2 blocks across, index 3 starts at (1024, 512).
POINT GetMapBlockOrigin(const SMapLayout& layout, int32_t lIndex)
{
    if (layout.lBlocksX <= 0)
        return POINT{0, 0};
    return POINT{(lIndex % layout.lBlocksX) * MAP_BLOCK_WIDTH, (lIndex / layout.lBlocksX) * MAP_BLOCK_HEIGHT};
}

// Matches CMapCoord::WorldToTile at a cell corner but needs only the map height. lX must be a
// multiple of 64 and lY of 32, as block corners are. For a height of 512, (1024, 0) gives tile
// (16, 31).
POINT MapCornerTile(int32_t lHeight, int32_t lX, int32_t lY)
{
    // A corner lies in region 0 of its cell, which adds nothing to the cell's tile.
    const int32_t lOff = (lHeight + MAP_TILE_HEIGHT - 1) / MAP_TILE_HEIGHT - 1;
    const int32_t cx = lX >> 6;
    const int32_t cy = lY >> 5;
    return POINT{cx + cy, cx - cy + lOff};
}

// The inverse of MapCornerTile, so both must derive lOff in the same way: at height 512, tile (16,
// 31) goes back to (1024, 0).
POINT MapTileCentre(int32_t lHeight, const POINT& ptTile)
{
    const int32_t lOff = (lHeight + MAP_TILE_HEIGHT - 1) / MAP_TILE_HEIGHT - 1;
    return POINT{(ptTile.x + ptTile.y - lOff) * 32, (ptTile.x - ptTile.y + lOff) * 16};
}

POINT MapZigzagTile(const POINT& ptStart, int32_t lSteps, int32_t lStep)
{
    // lSteps must not be 0. With 32 steps a row, step 35 is row 1, step 3: tile (x + 3, y), 96
    // pixels right of the start and 48 below it.
    const int32_t i = lStep / lSteps;
    const int32_t j = lStep % lSteps;
    // Even steps move along x, odd ones along y.
    return POINT{ptStart.x + i + (j + 1) / 2, ptStart.y - i + j / 2};
}

bool ParseMapBlock(ByteSpan data, uint32_t dwOffset, int32_t lTileCount, const std::function<bool(int32_t)>& isCounted,
                   std::vector<SMapTileData>& out)
{
    out.clear();
    if (dwOffset >= data.size())
        return false;
    CByteReader in(data, dwOffset);
    int32_t lLeft = 0;
    bool bRecords = false;
    for (int32_t k = 0; k < lTileCount; ++k) {
        if (lLeft == 0) {
            // A control byte past the end reads as 0: one tile without a record.
            const uint8_t b = in.Has(1) ? in.U8() : 0;
            // 0x82 starts three tiles with records, 0x04 five without.
            lLeft = (b & 0x7F) + 1;
            bRecords = (b & MAP_RUN_RECORDS) != 0;
        }
        // A tile that is not counted takes nothing from the run, yet k still advances, so lStep
        // stays the place in the whole walk.
        if (isCounted && !isCounted(k))
            continue;
        --lLeft;
        if (!bRecords)
            continue;
        SMapTileData tile;
        tile.lStep = k;
        uint8_t byCount = 0;
        // A single leftover byte is only half a flags word; going to the end keeps it from being
        // read as the item count. The tile is still stored, with zero flags and no items.
        if (in.Has(2))
            tile.wFlags = in.U16();
        else
            in.ToEnd();
        if (in.Has(1))
            byCount = in.U8();
        for (uint8_t n = 0; n < byCount; ++n) {
            if (!in.Has(1 + MAP_ITEM_RECORD_SIZE)) {
                // A cut item ends the block's data: what follows it is not the next record.
                in.ToEnd();
                break;
            }
            SMapItemData item;
            item.byCID = in.U8();
            for (uint8_t& b : item.record)
                b = in.U8();
            tile.items.push_back(item);
        }
        out.push_back(std::move(tile));
    }
    return true;
}

bool WriteMapBlock(const std::vector<SMapTileData>& tiles, int32_t lTileCount, std::vector<uint8_t>& out)
{
    // Starting at -1 refuses negative steps too. Strictly rising steps give each run below at
    // least one tile; a duplicate would make a run of length 0 or less.
    int32_t lLast = -1;
    for (const SMapTileData& tile : tiles) {
        if (tile.lStep <= lLast || tile.lStep >= lTileCount || tile.items.size() > 255)
            return false;
        lLast = tile.lStep;
    }
    std::vector<uint8_t> bytes;
    size_t nTile = 0;
    int32_t k = 0;
    while (k < lTileCount) {
        // With 512 tiles and records at steps 3 and 4, the control bytes are 0x02, 0x81, then 0x7F
        // three times and 0x7A for the remaining 507 tiles.
        const bool bRecords = nTile < tiles.size() && tiles[nTile].lStep == k;
        int32_t lRun = 0;
        if (bRecords) {
            while (lRun < MAP_RUN_MAX && nTile + lRun < tiles.size() && tiles[nTile + lRun].lStep == k + lRun)
                ++lRun;
        } else {
            const int32_t lNext = nTile < tiles.size() ? tiles[nTile].lStep : lTileCount;
            lRun = std::min(MAP_RUN_MAX, lNext - k);
        }
        PutRun(bytes, bRecords, lRun);
        if (bRecords) {
            for (int32_t n = 0; n < lRun; ++n, ++nTile) {
                const SMapTileData& tile = tiles[nTile];
                PutU16(bytes, tile.wFlags);
                PutU8(bytes, static_cast<uint8_t>(tile.items.size()));
                for (const SMapItemData& item : tile.items) {
                    PutU8(bytes, item.byCID);
                    bytes.insert(bytes.end(), item.record.begin(), item.record.end());
                }
            }
        }
        k += lRun;
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

std::vector<uint8_t> BuildMapFile(const SMapFileHeader& header, const std::vector<std::vector<uint8_t>>& blocks)
{
    std::vector<uint8_t> out;
    WriteMapHeader(header, out);
    const size_t nTable = out.size();
    // The table is reserved first because a block's offset is known only once the blocks before it
    // are in place. With two blocks the table starts at 144 and the first block at 152. An empty
    // last block would get an offset equal to the file length, which ParseMapBlock refuses.
    out.resize(nTable + 4 * blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        SetU32(out, nTable + 4 * i, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), blocks[i].begin(), blocks[i].end());
    }
    // Patched last, when the length is final.
    if (header.dwSize == 0)
        SetU32(out, 0, static_cast<uint32_t>(out.size()));
    return out;
}
