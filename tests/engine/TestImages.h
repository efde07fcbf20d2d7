// Small image files made in the tests by writers of their own, so the loaders are checked
// against bytes laid out independently of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

struct Rgba {
    uint8_t r, g, b, a;
};

// A picture as plain rows of colours, top to bottom.
struct Picture {
    int w = 0;
    int h = 0;
    std::vector<Rgba> px;
    Rgba At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Each pixel a different colour whose bytes survive RGB565 (multiples of 8, green of 4).
Picture MakePicture(int w, int h, bool bWithAlpha);

Bytes BmpFile24(const Picture& pic, bool bTopDown);
// Indices into the given palette; clrUsed = palette size.
Bytes BmpFile8(int w, int h, const std::vector<uint8_t>& indices, const std::vector<Rgba>& palette, bool bTopDown);
// 24- or 32-bit, raw or run-length (runs of equal pixels packed, others raw), either origin.
Bytes TgaFile(const Picture& pic, int nDepth, bool bRle, bool bTopDown);

uint16_t To565(Rgba c);

void PutU16(Bytes& b, size_t at, uint32_t v);
void PutU32(Bytes& b, size_t at, uint32_t v);

}  // namespace test
