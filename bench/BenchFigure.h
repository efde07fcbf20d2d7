// The sprite frame the drawing benchmarks share: an upright body, an ellipse of indices with
// transparent corners.
#pragma once
#include <cstdint>

#include "tools/SpriteWriter.h"

namespace bench {

// Indices run from nFirst to nColors - 1 along the diagonals; 255 is transparent.
inline tools::SpriteFrame EllipseFigure(int nWidth, int nHeight, int nFirst, int nColors)
{
    tools::SpriteFrame f;
    f.nWidth = nWidth;
    f.nHeight = nHeight;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const double dx = (x - nWidth / 2 + 0.5) / (nWidth / 2);
            const double dy = (y - nHeight / 2 + 0.5) / (nHeight / 2);
            const bool bInside = dx * dx + dy * dy <= 1.0;
            f.indices.push_back(bInside ? static_cast<uint8_t>(nFirst + (x + y) % (nColors - nFirst)) : 255);
        }
    return f;
}

}  // namespace bench
