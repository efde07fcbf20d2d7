// The byte layout of map files (.map), little-endian: the header, the block offset table and
// each block's run-length tile records. The reader (CMapView) and the map writer share it.
//
// Parsing never trusts a number from the file: every read is checked against the end of the
// bytes, and the Check functions name what is wrong before anything is sized from the header.
#pragma once
#include "common/ByteReader.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "map/MapCoord.h"
#include "platform/win/WinTypes.h"


constexpr uint32_t MAP_FILE_VERSION = 0x10102;
constexpr uint32_t MAP_FILE_MIN_SIZE_WORD = 145;
constexpr size_t MAP_HEADER_SIZE = 144;
constexpr size_t MAP_NAME_SIZE = 128;
// A map file is read whole into memory; anything longer is refused.
constexpr int32_t MAP_FILE_MAX_LENGTH = 0x800000;
// Far beyond any battle map, and small enough that no block or tile number can overflow.
constexpr int32_t MAP_MAX_WIDTH = 65536;
constexpr int32_t MAP_MAX_HEIGHT = 65536;

// MAP_TILE_WIDTH and MAP_TILE_HEIGHT come from the tile geometry (map/MapCoord.h).
constexpr int32_t MAP_BLOCK_WIDTH = 1024;
constexpr int32_t MAP_BLOCK_HEIGHT = 512;
constexpr int32_t MAP_BLOCK_ROWS = 16;   // rows of 32 pixels
constexpr int32_t MAP_BLOCK_STEPS = 32;  // zigzag steps of 32 pixels

// Control byte of a run: bit 7 set, the run's tiles carry records; the low 7 bits are length - 1.
constexpr uint8_t MAP_RUN_RECORDS = 0x80;
constexpr int32_t MAP_RUN_MAX = 128;
constexpr size_t MAP_ITEM_RECORD_SIZE = 4;

// File offset 0.
struct SMapFileHeader {
    uint32_t dwSize = 0;  // at least 145; the writer puts the file length here
    uint32_t dwVersion = MAP_FILE_VERSION;
    int32_t lWidth = 0;   // pixels
    int32_t lHeight = 0;
    char szName[MAP_NAME_SIZE] = {};  // also the ground piece folder; may lack its NUL in a bad file
};
static_assert(sizeof(SMapFileHeader) == MAP_HEADER_SIZE);

// The sizes the reader works with, from a header that passed CheckMapLayout.
struct SMapLayout {
    int32_t lWidth = 0;    // rounded down to whole tiles
    int32_t lHeight = 0;
    int32_t lBlocksX = 0;  // BW
    int32_t lBlocksY = 0;  // BH
    int32_t lBlocks = 0;   // B = BW x BH
};

// One item on a tile: its class id and the 4-byte record the item reads itself.
struct SMapItemData {
    uint8_t byCID = 0;
    std::array<uint8_t, MAP_ITEM_RECORD_SIZE> record = {};
};

// A tile that carries a record, named by its place in the block's zigzag walk.
struct SMapTileData {
    int32_t lStep = 0;  // row * steps + step
    uint16_t wFlags = 0;
    std::vector<SMapItemData> items;
};

bool ReadMapHeader(ByteSpan data, SMapFileHeader& out);
void WriteMapHeader(const SMapFileHeader& in, std::vector<uint8_t>& out);

// The header test a map file must pass first (a lower version passes it; the load does not).
bool CheckMapHeader(const SMapFileHeader& header);
// Null when the header describes a map that fits the file, with out filled; else what is wrong.
const char* CheckMapLayout(const SMapFileHeader& header, uint64_t nFileLength, SMapLayout& out);
// The name, cut at 128 bytes and always terminated; nOutSize must be at least 1.
void CopyMapName(const SMapFileHeader& header, char* szOut, size_t nOutSize);

// Entry lIndex of the block offset table; false when it is not inside the bytes.
bool ReadMapBlockOffset(ByteSpan data, int32_t lIndex, uint32_t& dwOut);
// The block at world (lX, lY): a full block has 16 rows of 32 steps, fewer where it reaches
// past the map's right or bottom edge (0 for a block wholly outside).
void GetMapBlockSize(const SMapLayout& layout, int32_t lX, int32_t lY, int32_t& lRows, int32_t& lSteps);
// The world top-left of block lIndex.
POINT GetMapBlockOrigin(const SMapLayout& layout, int32_t lIndex);

// Tile geometry of a map lHeight pixels high, as the map container defines it: the tile centred
// on a block corner, a tile's centre, and step k of the zigzag walk of lSteps steps per row.
POINT MapCornerTile(int32_t lHeight, int32_t lX, int32_t lY);
POINT MapTileCentre(int32_t lHeight, const POINT& ptTile);
POINT MapZigzagTile(const POINT& ptStart, int32_t lSteps, int32_t lStep);

// Reads the runs of one block from dwOffset over lTileCount tiles of the walk. Only tiles for
// which isCounted(step) holds are counted by a run (all when it is empty). Data that ends early
// leaves the rest of the tiles without records. False when the offset lies beyond the bytes.
bool ParseMapBlock(ByteSpan data, uint32_t dwOffset, int32_t lTileCount, const std::function<bool(int32_t)>& isCounted,
                   std::vector<SMapTileData>& out);

// Appends one block's runs: tiles in rising step order, every step below lTileCount, and at
// most 255 items a tile. False (nothing appended) otherwise.
bool WriteMapBlock(const std::vector<SMapTileData>& tiles, int32_t lTileCount, std::vector<uint8_t>& out);
// A whole file: the header (a size word of 0 becomes the file length), the offset table and
// the blocks in index order.
std::vector<uint8_t> BuildMapFile(const SMapFileHeader& header, const std::vector<std::vector<uint8_t>>& blocks);
