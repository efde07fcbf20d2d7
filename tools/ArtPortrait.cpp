/*
 * Builds the portrait in three steps that share one canvas. The layers are first painted in order
 * at figure scale, later ones over earlier ones, while the bounds of the head are noted. Those
 * bounds then choose a square window, and each output pixel samples that window smoothly and is
 * laid over a radial backdrop. The first layer sets the canvas size and the anchor that the others
 * line up with, so its place in the list matters.
 */
#include "tools/ArtPortrait.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// The stand's first frame, facing down the screen: to the viewer.
constexpr int kPortraitDir = 4;

struct SPremul {
    double r = 0, g = 0, b = 0, a = 0;  // colour times alpha, 0..1
};

}  // namespace

std::vector<uint32_t> MakePortrait(const std::vector<SPortraitLayer>& layers, int nSide, bool bLit)
{
    // The size is clamped before the cast, since a negative side would turn into a huge count; a
    // side below 1 returns an empty vector.
    std::vector<uint32_t> out(static_cast<size_t>(std::max(0, nSide)) * std::max(0, nSide));
    if (nSide < 1)
        return out;
    // The pieces on one canvas, each placed by its anchor on the first one's.
    std::vector<ArtFrame> frames;
    for (const SPortraitLayer& layer : layers)
        frames.push_back(MakeFigurePartFrame(layer.eKind, layer.nPiece, 0, kPortraitDir, 0));
    const int cw = frames.empty() ? 1 : frames[0].nWidth, ch = frames.empty() ? 1 : frames[0].nHeight;
    std::vector<SPremul> canvas(static_cast<size_t>(cw) * ch);
    int hx0 = cw, hy0 = ch, hx1 = -1, hy1 = -1;  // the head's box
    int fy0 = ch;                                // the figure's top
    for (size_t i = 0; i < frames.size(); ++i) {
        const ArtFrame& f = frames[i];
        // With a first anchor of 40 and a piece anchor of 12, the piece shifts right by 28.
        const int dx = frames[0].nAnchorX - f.nAnchorX, dy = frames[0].nAnchorY - f.nAnchorY;
        for (int y = 0; y < f.nHeight; ++y)
            for (int x = 0; x < f.nWidth; ++x) {
                const uint8_t idx = f.indices[static_cast<size_t>(y) * f.nWidth + x];
                const int cx = x + dx, cy = y + dy;
                // An index past the end of the layer's palette counts as clear, and whatever falls
                // off the first piece's frame is dropped.
                if (idx == kArtTransparent || cx < 0 || cy < 0 || cx >= cw || cy >= ch || idx >= layers[i].colors.size())
                    continue;
                const uint16_t w = layers[i].colors[idx];
                canvas[static_cast<size_t>(cy) * cw + cx] = {((w >> 11) & 0x1F) / 31.0, ((w >> 5) & 0x3F) / 63.0,
                                                             (w & 0x1F) / 31.0, 1.0};
                fy0 = std::min(fy0, cy);
                if (layers[i].nPiece == static_cast<int>(FigurePart::Head)) {
                    hx0 = std::min(hx0, cx), hy0 = std::min(hy0, cy);
                    hx1 = std::max(hx1, cx), hy1 = std::max(hy1, cy);
                }
            }
    }
    // Head and shoulders: a square about twice the head, the head a little below its top.
    double dSide = 0, dLeft = 0, dTop = 0;
    if (hx1 >= hx0) {
        // A head 20 wide and 24 high gives a side of 24 * 2.1 = 50.4, with about 7 pixels above
        // it.
        dSide = std::max(16.0, std::max(hx1 - hx0 + 1, hy1 - hy0 + 1) * 2.1);
        dLeft = (hx0 + hx1 + 1) / 2.0 - dSide / 2;
        dTop = hy0 - dSide * 0.14;
    } else {
        dSide = std::min(cw, ch) / 2.0;
        dLeft = cw / 2.0 - dSide / 2;
        dTop = fy0 - dSide * 0.1;
    }
    auto sample = [&](double x, double y) {
        // Bilinear over the premultiplied canvas; outside it is clear.
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        // The floor above keeps both fractions in 0..1 for negative coordinates too; a plain cast
        // would round towards zero and make weights negative.
        const double fx = x - ix, fy = y - iy;
        SPremul s;
        for (int k = 0; k < 4; ++k) {
            const int px = ix + (k & 1), py = iy + (k >> 1);
            const double wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
            if (px < 0 || py < 0 || px >= cw || py >= ch)
                continue;
            const SPremul& c = canvas[static_cast<size_t>(py) * cw + px];
            s.r += c.r * c.a * wgt, s.g += c.g * c.a * wgt, s.b += c.b * c.a * wgt, s.a += c.a * wgt;
        }
        return s;
    };
    const double kCentre[3] = {bLit ? 250.0 : 78.0, bLit ? 206.0 : 92.0, bLit ? 120.0 : 120.0};
    const double kEdge[3] = {bLit ? 150.0 : 22.0, bLit ? 78.0 : 26.0, bLit ? 28.0 : 40.0};
    for (int y = 0; y < nSide; ++y)
        for (int x = 0; x < nSide; ++x) {
            const double u = (x + 0.5) / nSide - 0.5, v = (y + 0.5) / nSide - 0.42;
            const double t = std::clamp(std::hypot(u, v) / 0.7, 0.0, 1.0);
            double bg[3];
            for (int k = 0; k < 3; ++k)
                bg[k] = kCentre[k] + (kEdge[k] - kCentre[k]) * t;
            const SPremul s = sample(dLeft + (x + 0.5) * dSide / nSide - 0.5, dTop + (y + 0.5) * dSide / nSide - 0.5);
            // The figure lit from above when the head is under the mouse.
            const double dGain = bLit ? 1.18 : 1.0, dLift = bLit ? 0.04 : 0.0;
            const double fig[3] = {s.r * dGain + dLift * s.a, s.g * dGain + dLift * s.a, s.b * dGain};
            uint32_t rgb = 0;
            for (int k = 0; k < 3; ++k) {
                // The sample is already multiplied by its alpha, so only the backdrop is scaled
                // here. The clamp stops a brightened channel from spilling into its neighbour.
                const double c = std::clamp(fig[k] * 255 + bg[k] * (1 - s.a), 0.0, 255.0);
                rgb = (rgb << 8) | static_cast<uint32_t>(std::lround(c));
            }
            out[static_cast<size_t>(y) * nSide + x] = 0xFF000000u | rgb;
        }
    return out;
}

}  // namespace tools
