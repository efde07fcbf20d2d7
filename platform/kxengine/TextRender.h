// Inside the engine: how a canvas hands text to the fonts. Fonts rasterise and blend their
// own glyphs, so the canvas knows nothing of FreeType.
#pragma once
#include <cstdint>

#include "engine/Canvas.h"

namespace kx {

// A 16-bit RGB565 pixel target and the part of it that may be written.
struct SPixelTarget {
    uint16_t* pPixels;
    int nWidth;
    int nHeight;
    int nPitch;  // pixels per row
    RECT rcClip;  // already inside the target; empty means nothing is drawn
};

// A new font, not yet created; ITTFont::Release frees it.
ITTFont* NewTTFont();

// Draws GBK text with one of the engine's fonts; (x, y) is the top left of the text's line box
// (the box GetHeight measures). With bOutline every glyph gets a one-pixel outline in wOutline
// under it. A font that was never created draws nothing. Returns the box the glyphs drew in,
// inside the clip (empty when nothing was drawn).
RECT DrawFontText(ITTFont* pFont, const SPixelTarget& target, int x, int y, const char* szText, uint16_t wColor,
                  bool bOutline, uint16_t wOutline);

}  // namespace kx
