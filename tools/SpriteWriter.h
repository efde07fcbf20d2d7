// Writes the game's sprite files (.mfp single sprites, .msp sprite groups) and static pictures
// (.sfp) from index images, through the same layouts the game reads.
#pragma once
#include <cstdint>
#include <vector>

namespace tools {

// One paletted image: width x height indices, rows top to bottom; 255 is transparent.
// x and y are the frame's drawing offset.
struct SpriteFrame {
    int nWidth = 0;
    int nHeight = 0;
    int nX = 0;
    int nY = 0;
    std::vector<uint8_t> indices;
};

// Pixel encodings of the frame images (kx::kFrameRaw / kx::kFrameRunLength).
enum class FrameEncoding { Raw = 0, RunLength = 1 };

// A .mfp. nColors 0 writes a sprite without a palette; at most 256. Empty when a frame does not
// fit its size or the counts are out of range.
std::vector<uint8_t> WriteAniFile(const std::vector<SpriteFrame>& frames, const uint16_t* pPalette, int nColors,
                                  FrameEncoding eEncoding = FrameEncoding::RunLength);

// A .msp: groups[action * 8 + direction]; the group count must be a multiple of 8, and a group
// may be empty.
std::vector<uint8_t> WriteAniGroupFile(const std::vector<std::vector<SpriteFrame>>& groups, const uint16_t* pPalette,
                                       int nColors, FrameEncoding eEncoding = FrameEncoding::RunLength);

// A .sfp, with its palette inside (at most 255 colours).
std::vector<uint8_t> WritePicFile(const SpriteFrame& image, const uint16_t* pPalette, int nColors,
                                  FrameEncoding eEncoding = FrameEncoding::RunLength);

}  // namespace tools
