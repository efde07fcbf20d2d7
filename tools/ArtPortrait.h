// A hero's portrait for the head buttons, rendered from its look: the figure's pieces standing
// and facing the viewer, in the palettes the look dresses them in, cut round the head
// and shoulders and enlarged over an opaque backdrop (the heads draw with the colour key, so a
// portrait has no clear pixels).
#pragma once
#include <cstdint>
#include <vector>

#include "tools/ArtGen.h"

namespace tools {

// One piece of a figure (FigurePart) in the RGB565 palette its part and look give it; entry
// kArtTransparent is clear.
struct SPortraitLayer {
    FigureKind eKind = FigureKind::Hero;
    int nPiece = 0;
    std::vector<uint16_t> colors;
};

// nSide x nSide pixels, 0xAARRGGBB row by row, the layers drawn in order. The lit portrait
// (a head under the mouse) is brighter, on a warm glow; the plain one on a cool dusk.
std::vector<uint32_t> MakePortrait(const std::vector<SPortraitLayer>& layers, int nSide, bool bLit);

}  // namespace tools
