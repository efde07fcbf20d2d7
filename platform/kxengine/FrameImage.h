// Inside the engine: the paletted frame image, the picture inside sprite files and static
// picture files. Our data tools write it through WriteFrameImage; the bitmaps read it.
//
// Little-endian, starting with the game's 20-byte picture head:
//    0  u8[2]   "GF"
//    2  u32     total size in bytes, head included (the picture's bytes end here)
//    6  u32     width, 1..8192
//   10  u32     height, 1..8192
//   14  u8      number of palette colours N (0 inside sprite files: the sprite's palette applies)
//   15  u8      pixel encoding: 0 raw, 1 run-length rows
//   16  u32     offset of the pixel data from the start, at least 20 + 2N
//   20  u16[N]  palette, RGB565
//
// Raw (0): width x height index bytes, rows top to bottom.
// Run-length (1): rows top to bottom, each
//     u16 B       byte count of the row's runs
//     B bytes     runs, each: u8 skip (transparent pixels), u8 count, count index bytes
// A row's runs never reach past the width; the pixels after its last run are transparent,
// so an empty row is B = 0. A skip longer than 255 is a run of count 0 followed by another.
//
// In both encodings index 255 is transparent.
#pragma once
#include <cstdint>
#include <vector>

namespace kx {

constexpr int kFrameHeadSize = 20;
constexpr int kFrameRaw = 0;
constexpr int kFrameRunLength = 1;

// The image of nWidth x nHeight index rows (pitch = width) with nColors palette colours;
// empty when the size or the encoding is out of range.
std::vector<uint8_t> WriteFrameImage(int nWidth, int nHeight, const uint8_t* pIndices, const uint16_t* pPalette,
                                     int nColors, int nEncoding);

}  // namespace kx
