// Inside the engine: the small built-in font of ICanvas::DrawText, for debug overlays.
// Printable ASCII in 5 x 7 glyphs on a 6 x 8 cell; other bytes draw as an empty cell.
#pragma once
#include <cstdint>

#include "platform/kxengine/TextRender.h"

namespace kx {

constexpr int kDebugCellWidth = 6;
constexpr int kDebugCellHeight = 8;
constexpr int kDebugGlyphWidth = 5;
constexpr int kDebugGlyphHeight = 7;

// The 7 rows of a glyph, bit 4 the leftmost column; null for a byte without a glyph.
const uint8_t* GetDebugGlyph(unsigned char c);
// (x, y) is the top left of the first cell.
void DrawDebugText(const SPixelTarget& target, int x, int y, const char* szText, uint16_t wColor);

}  // namespace kx
