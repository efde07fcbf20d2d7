// Writes a map's ground: 400 x 300 baseline JPEG pieces and the piece index ("Mai\<name>.mai":
// u16 columns, u16 rows, then one u16 piece number per cell, row-major; 65535 = no piece).
// Output is the same bytes for the same input, so the packs do not change from build to build.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr int GROUND_PIECE_WIDTH = 400;
constexpr int GROUND_PIECE_HEIGHT = 300;
constexpr uint16_t GROUND_INDEX_NO_PIECE = 65535;
constexpr int GROUND_JPEG_QUALITY = 80;

// A baseline JPEG of any size from rows of pixels (3 bytes R, G, B each, or 1 byte grey when
// nChannels is 1), no row padding. Empty when the sizes or the pixel count do not fit.
std::vector<uint8_t> WriteJpeg(const std::vector<uint8_t>& pixels, int nWidth, int nHeight, int nChannels = 3,
                               int nQuality = GROUND_JPEG_QUALITY);
// One ground piece from 400 x 300 RGB pixels; empty when the pixels are not that size.
std::vector<uint8_t> WriteGroundPiece(const std::vector<uint8_t>& rgb, int nQuality = GROUND_JPEG_QUALITY);

// The piece index. Empty when numbers does not hold exactly columns x rows entries.
std::vector<uint8_t> WriteGroundIndex(uint16_t wColumns, uint16_t wRows, const std::vector<uint16_t>& numbers);

// Names inside the Area pack, with the game's separators: "Mai\<map>.mai" and
// "Grd\<map>\NNNN.jpg".
std::string GroundIndexName(const std::string& strMap);
std::string GroundPieceName(const std::string& strMap, int nNumber);

// The piece grid of a map W x H pixels wide and high.
inline int GroundColumns(int nWidth) { return (nWidth + GROUND_PIECE_WIDTH - 1) / GROUND_PIECE_WIDTH; }
inline int GroundRows(int nHeight) { return (nHeight + GROUND_PIECE_HEIGHT - 1) / GROUND_PIECE_HEIGHT; }

}  // namespace tools
