// The front end's pictures: the maker's emblem and the title view the splash fades through, and
// the title menu's logo. The game's name is lettered in strokes of round-ended segments, so the
// same line always paints the same word without a font.
#include <cmath>
#include <string_view>
#include <vector>

#include "tools/UIArtPaint.h"

namespace tools::uiart {
namespace {

struct SSegment {
    double u0, v0, u1, v1;
};

// The letters in a 4 x 6 cell, top-left origin; only those of the game's name.
std::vector<SSegment> Letter(char c)
{
    switch (c) {
    case 'C': return {{4, 0.5, 1, 0}, {1, 0, 0, 1.5}, {0, 1.5, 0, 4.5}, {0, 4.5, 1, 6}, {1, 6, 4, 5.5}};
    case 'O': return {{1, 0, 3, 0}, {3, 0, 4, 1.5}, {4, 1.5, 4, 4.5}, {4, 4.5, 3, 6}, {3, 6, 1, 6},
                      {1, 6, 0, 4.5}, {0, 4.5, 0, 1.5}, {0, 1.5, 1, 0}};
    case 'R': return {{0, 6, 0, 0}, {0, 0, 3, 0}, {3, 0, 4, 1}, {4, 1, 4, 2}, {4, 2, 3, 3}, {3, 3, 0, 3}, {2, 3, 4, 6}};
    case 'V': return {{0, 0, 2, 6}, {2, 6, 4, 0}};
    case 'A': return {{0, 6, 2, 0}, {2, 0, 4, 6}, {0.9, 3.8, 3.1, 3.8}};
    case 'N': return {{0, 6, 0, 0}, {0, 0, 4, 6}, {4, 6, 4, 0}};
    case 'E': return {{4, 0, 0, 0}, {0, 0, 0, 6}, {0, 6, 4, 6}, {0, 3, 3, 3}};
    default: return {};
    }
}

// The distance from (x, y) to the word's strokes, the word's cells scaled by dScale from (x0, y0)
// with a gap of one unit between letters.
double WordDistance(std::string_view word, double x0, double y0, double dScale, double x, double y)
{
    double d = 1e9;
    for (size_t i = 0; i < word.size(); ++i) {
        const double ox = x0 + static_cast<double>(i) * 5 * dScale;
        for (const SSegment& s : Letter(word[i]))
            d = std::min(d, SegmentDistance(x, y, ox + s.u0 * dScale, y0 + s.v0 * dScale, ox + s.u1 * dScale,
                                            y0 + s.v1 * dScale));
    }
    return d;
}

constexpr std::string_view GAME_NAME = "CORVANE";
// The word is 7 letters of 4 units with 6 gaps, plus the stroke's half width on each side.
constexpr double WORD_UNITS = 7 * 4 + 6;

// The word over a picture: strokes of the fill within a rim, a soft shadow below and right.
void Letter(SPicture& pic, double x0, double y0, double dScale, const SRgba& fill, const SRgba& rim)
{
    const double dHalf = dScale * 0.55;
    const double dRim = std::max(1.5, dScale * 0.25);
    const double dShadow = dScale * 0.4;
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            SRgba& out = pic.At(x, y);
            const double ds = WordDistance(GAME_NAME, x0 + dShadow, y0 + dShadow, dScale, px, py);
            if (ds < dHalf + dRim) {
                const double t = std::clamp((dHalf + dRim - ds) / dRim, 0.0, 1.0) * 0.6;
                out = Mix(out, SRgba{0, 0, 0, std::max(out.a, 255 * t)}, t);
                out.a = std::max(out.a, 255 * t);
            }
            const double d = WordDistance(GAME_NAME, x0, y0, dScale, px, py);
            if (d < dHalf) {
                // Lit from above: the top of each stroke a little brighter.
                out = Shade(fill, (dHalf - d) / dHalf * 30 - 10);
                out.a = 255;
            } else if (d < dHalf + dRim) {
                const double t = std::clamp(dHalf + dRim - d, 0.0, 1.0);
                out = Mix(out, rim, std::max(t, out.a < 1 ? 1.0 : t));
                out.a = std::max(out.a, 255 * std::max(t, 0.5));
            }
        }
}

// A ring with a crest of a diamond over crossed bars on a dark ground that lightens to the
// middle. colours: ground, ring, crest, glow
SPicture PaintEmblem(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba ground = FromColour(c[0]), ring = FromColour(c[1]), crest = FromColour(c[2]),
                glow = FromColour(c[3]);
    SPicture pic(w, h);
    const double cx = w / 2.0, cy = h / 2.0;
    const double r = std::min(w, h) * 0.3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5 - cx, py = y + 0.5 - cy;
            const double dist = std::hypot(px, py);
            SRgba out = Mix(glow, ground, dist / (std::min(w, h) * 0.7));
            out.a = 255;
            const double dRing = std::fabs(dist - r);
            if (dRing < r * 0.06)
                out = Shade(ring, (py < 0 ? 20 : -20) * (1 - dRing / (r * 0.06)));
            else if (dRing < r * 0.08)
                out = Mix(out, ring, 0.5);
            // The diamond, and the bars crossing behind it.
            const double dDiamond = std::fabs(px) / (r * 0.45) + std::fabs(py) / (r * 0.7);
            const double dBar = std::min(SegmentDistance(px, py, -r * 0.6, -r * 0.6, r * 0.6, r * 0.6),
                                         SegmentDistance(px, py, -r * 0.6, r * 0.6, r * 0.6, -r * 0.6));
            if (dDiamond < 1)
                out = Shade(crest, (px < 0 ? 25 : -15) + (1 - dDiamond) * 20);
            else if (dDiamond < 1.06)
                out = ring;
            else if (dBar < r * 0.05 && dist < r * 0.9)
                out = Shade(ring, -30);
            out.a = 255;
            pic.At(x, y) = out;
        }
    return pic;
}

// A painted landscape under an evening sky, far and near hills with a road, and the game's
// name across the upper third. colours: sky top, sky low, far hills, near hills, letters, rim
SPicture PaintTitleView(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba skyTop = FromColour(c[0]), skyLow = FromColour(c[1]), far = FromColour(c[2]),
                near = FromColour(c[3]), fill = FromColour(c[4]), rim = FromColour(c[5]);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            SRgba out = Mix(skyTop, skyLow, v / 0.6);
            const double farLine = 0.55 + 0.06 * std::sin(u * 9.0 + 1.3) + 0.03 * std::sin(u * 23.0);
            const double nearLine = 0.7 + 0.05 * std::sin(u * 5.0 + 0.4) + 0.02 * std::sin(u * 17.0 + 2.0);
            if (v > farLine)
                out = Shade(far, (v - farLine) * 60 + (Noise(x, y) - 0.5) * 8);
            if (v > nearLine) {
                out = Shade(near, -(v - nearLine) * 80 + (Noise(x / 2, y / 2) - 0.5) * 14);
                // The road winds down from the far hills to the front.
                const double roadX = 0.5 + 0.12 * std::sin(v * 14.0) * (v - nearLine) * 3;
                const double roadHalf = 0.004 + (v - nearLine) * 0.12;
                if (std::fabs(u - roadX) < roadHalf)
                    out = Mix(near, skyLow, 0.55);
            }
            out.a = 255;
            pic.At(x, y) = out;
        }
    const double dScale = w * 0.62 / WORD_UNITS;
    Letter(pic, (w - dScale * (WORD_UNITS - 2)) / 2, h * 0.16, dScale, fill, rim);
    return pic;
}

// The name alone over clear, filling the picture's width. colours: letters, rim, glow
SPicture PaintLogo(int w, int h, const std::vector<uint32_t>& c)
{
    SPicture pic(w, h);
    const SRgba glow = FromColour(c[2]);
    // A soft band of glow behind the word keeps it readable over any map.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double t = std::clamp(1 - (dx * dx + dy * dy), 0.0, 1.0);
            pic.At(x, y) = SRgba{glow.r, glow.g, glow.b, glow.a * t};
        }
    const double dScale = std::min((w - 8) / WORD_UNITS, (h - 8) / 7.0);
    Letter(pic, (w - dScale * (WORD_UNITS - 2)) / 2, (h - dScale * 6) / 2, dScale, FromColour(c[0]), FromColour(c[1]));
    return pic;
}

}  // namespace

bool CheckFrontShape(const UIArtLine& line, std::string& strWhy)
{
    switch (line.eKind) {
    case UIArtKind::Emblem:
    case UIArtKind::TitleView:
        if (line.nWidth < 64 || line.nHeight < 64) {
            strWhy = "an emblem or a title view is at least 64 x 64";
            return false;
        }
        break;
    case UIArtKind::Logo:
        if (line.nWidth < 3 * line.nHeight || line.nHeight < 16) {
            strWhy = "a logo is at least 16 high and three times as wide, for the seven letters";
            return false;
        }
        break;
    default: break;
    }
    return true;
}

SPicture PaintFront(const UIArtLine& line)
{
    switch (line.eKind) {
    case UIArtKind::Emblem: return PaintEmblem(line.nWidth, line.nHeight, line.colours);
    case UIArtKind::TitleView: return PaintTitleView(line.nWidth, line.nHeight, line.colours);
    case UIArtKind::Logo: return PaintLogo(line.nWidth, line.nHeight, line.colours);
    default: break;
    }
    return SPicture(line.nWidth, line.nHeight);  // not one of these kinds: clear
}

}  // namespace tools::uiart
