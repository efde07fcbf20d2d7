#include "tools/UIArtWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/kxengine/ImageLoad.h"
#include "tools/GroundWriter.h"
#include "tools/UIArtPaint.h"

namespace tools {

namespace {

using namespace uiart;

constexpr int kMaxSide = 1024;
constexpr int kScrollBarFrames = 18;
constexpr int kJpegQuality = 90;

struct SKindInfo {
    const char* szName;
    UIArtKind eKind;
    size_t nColours;
};
constexpr SKindInfo kKinds[] = {
    {"window", UIArtKind::Window, 5},   {"panel", UIArtKind::Panel, 2},
    {"scrollbar", UIArtKind::ScrollBar, 5}, {"busy", UIArtKind::Busy, 2},
    {"landscape", UIArtKind::Landscape, 5}, {"bar", UIArtKind::Bar, 3},
    {"coin", UIArtKind::Coin, 2},
    {"button", UIArtKind::Button, 3},   {"check", UIArtKind::Check, 5},
    {"radio", UIArtKind::Radio, 5},     {"tile", UIArtKind::Tile, 2},
    {"resize", UIArtKind::Resize, 2},
    {"sell", UIArtKind::Sell, 3},         {"banner", UIArtKind::Banner, 3},
    {"field", UIArtKind::Field, 4},     {"lineband", UIArtKind::LineBand, 2},
    {"border", UIArtKind::Border, 2},
    {"weapon", UIArtKind::Silhouette0, 2}, {"armour", UIArtKind::Silhouette1, 2},
    {"boots", UIArtKind::Silhouette2, 2},  {"helmet", UIArtKind::Silhouette3, 2},
    {"cloak", UIArtKind::Silhouette4, 2},  {"amulet", UIArtKind::Silhouette5, 2},
    {"ring", UIArtKind::Silhouette6, 2},
    {"veil", UIArtKind::Veil, 1},          {"headframe", UIArtKind::HeadFrame, 5},
    {"barhead", UIArtKind::BarHead, 5},
    {"tick", UIArtKind::Tick, 2},          {"marker", UIArtKind::Marker, 3},
    {"skillslot", UIArtKind::SkillSlot, 5}, {"mainbar", UIArtKind::MainBar, 4},
    {"mouse", UIArtKind::Mouse, 3},        {"sword", UIArtKind::Sword, 3},
    {"hand0", UIArtKind::Hand0, 3},        {"hand1", UIArtKind::Hand1, 3},
    {"hand2", UIArtKind::Hand2, 3},        {"hand3", UIArtKind::Hand3, 3},
    {"tap0", UIArtKind::Tap0, 3},          {"tap1", UIArtKind::Tap1, 3},
    {"tap2", UIArtKind::Tap2, 3},          {"tap3", UIArtKind::Tap3, 3},
    {"orb", UIArtKind::Orb, 3},            {"wisp", UIArtKind::Wisp, 3},
    {"fieldview", UIArtKind::FieldView, 6}, {"fieldgrey", UIArtKind::FieldGrey, 6},
    {"fieldbright", UIArtKind::FieldBright, 6},
    {"emblem", UIArtKind::Emblem, 4},      {"titleview", UIArtKind::TitleView, 6},
    {"logo", UIArtKind::Logo, 3},
    {"dropbutton", UIArtKind::DropButton, 4}, {"chapterview", UIArtKind::ChapterView, 5},
};
// A bar's ends, which the progress bar draws whole and between which it repeats the middle.
constexpr int kBarEnd = 10;

// A window skin: a bevelled frame with rounded outer corners (clear outside them), a caption
// band across the top and a woven centre. The centre texture repeats every 16 pixels, so each
// piece of the nine-grid tiles seamlessly along its side.
SPicture PaintWindow(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba frame = FromColour(c[0]), light = FromColour(c[1]), shadow = FromColour(c[2]);
    const SRgba centre = FromColour(c[3]), caption = FromColour(c[4]);
    const int nCorner = std::min(w, h) / 4;
    const double dRadius = nCorner / 2.0 - 2;
    const int nBand = std::max(3, nCorner / 4);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = -RoundedDistance(x + 0.5, y + 0.5, 0, 0, w, h, dRadius);
            SRgba out;
            if (d <= 0) {
                out = {};  // clear outside the rounded corner
            } else if (d < nBand) {
                // Raised outer bevel: lit from the top left.
                const bool bTopLeft = (x + 0.5) / w + (y + 0.5) / h < 1.0;
                if (d < 1.5)
                    out = bTopLeft ? light : Shade(shadow, -20);
                else if (d < 2.5)
                    out = bTopLeft ? Mix(frame, light, 0.5) : shadow;
                else
                    out = Shade(frame, (Noise(x & 15, y & 15) - 0.5) * 10);
            } else if (d < nBand + 1) {
                // Sunken inner edge.
                const bool bTopLeft = x < w - nBand - 1 && y < h - nBand - 1 && (x < nBand + 1 || y < nBand + 1);
                out = bTopLeft ? shadow : light;
            } else if (y < nCorner) {
                // The caption band, shaded top to bottom; its last row is a groove.
                if (y == nCorner - 2)
                    out = shadow;
                else if (y == nCorner - 1)
                    out = Mix(centre, light, 0.5);
                else
                    out = Mix(Shade(caption, 30), Shade(caption, -25), static_cast<double>(y - nBand) / nCorner);
            } else {
                const bool bWeave = (((x & 15) < 8) != ((y & 15) < 8));
                const double dGrain = (Noise(x & 15, y & 15) - 0.5) * 14;
                out = Shade(centre, (bWeave ? 6 : -6) + dGrain);
            }
            out.a = d <= 0 ? 0 : 255;
            pic.At(x, y) = out;
        }
    }
    return pic;
}

// A translucent panel: a rounded fill with the fill colour's own alpha, a solid rim and soft
// (partly clear) edges.
SPicture PaintPanel(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba fill = FromColour(c[0]), rim = FromColour(c[1]);
    const double dRadius = std::min(w, h) / 8.0;
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = RoundedDistance(x + 0.5, y + 0.5, 0.5, 0.5, w - 0.5, h - 0.5, dRadius);
            const double dCover = std::clamp(0.5 - d, 0.0, 1.0);
            SRgba out;
            if (d > -2.0) {
                out = rim;
            } else {
                out = Shade(fill, 24 * (0.5 - static_cast<double>(y) / h));
                out.a = fill.a;
            }
            out.a *= dCover;
            pic.At(x, y) = out;
        }
    }
    return pic;
}

void FillBox(SPicture& pic, int x0, int y0, int s, const SRgba& face, const SRgba& light, const SRgba& shadow,
             bool bSunken)
{
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            SRgba out = Shade(face, 10 * (0.5 - static_cast<double>(y) / s));
            const bool bTopLeft = x == 0 || y == 0;
            const bool bBottomRight = x == s - 1 || y == s - 1;
            if (bTopLeft)
                out = bSunken ? shadow : light;
            else if (bBottomRight)
                out = bSunken ? light : shadow;
            out.a = 255;
            pic.At(x0 + x, y0 + y) = out;
        }
    }
}

// An arrow triangle pointing by dir (0 left, 1 right, 2 up, 3 down) in a box of side s.
void DrawArrow(SPicture& pic, int x0, int y0, int s, int nDir, const SRgba& colour, int nShift)
{
    const double c = s / 2.0 + nShift;
    const double dHalf = s * 0.22;
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            // Along: from the tip backwards; across: distance from the axis.
            const double px = x + 0.5, py = y + 0.5;
            double dAlong = 0, dAcross = 0;
            switch (nDir) {
            case 0: dAlong = px - (c - dHalf); dAcross = std::fabs(py - c); break;
            case 1: dAlong = (c + dHalf) - px; dAcross = std::fabs(py - c); break;
            case 2: dAlong = py - (c - dHalf); dAcross = std::fabs(px - c); break;
            default: dAlong = (c + dHalf) - py; dAcross = std::fabs(px - c); break;
            }
            if (dAlong >= 0 && dAlong <= 2 * dHalf && dAcross <= dAlong * 0.9)
                pic.At(x0 + x, y0 + y) = colour;
        }
    }
}

// The scroll bar's strip of 18 square frames: four arrows (normal, pressed, disabled), the two
// thumbs (normal, dragged) and the two tracks. The thumbs and tracks repeat along the bar, so
// each is uniform in that direction where it gets tiled.
SPicture PaintScrollBar(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba face = FromColour(c[0]), light = FromColour(c[1]), shadow = FromColour(c[2]);
    const SRgba arrow = FromColour(c[3]), track = FromColour(c[4]);
    const SRgba greyed = Mix(face, shadow, 0.45);
    const int s = h;
    SPicture pic(w, h);
    for (int nDir = 0; nDir < 4; ++nDir) {
        for (int nState = 0; nState < 3; ++nState) {
            const int x0 = (nDir * 3 + nState) * s;
            const bool bPressed = nState == 1;
            FillBox(pic, x0, 0, s, bPressed ? Shade(face, -12) : face, light, shadow, bPressed);
            DrawArrow(pic, x0, 0, s, nDir, nState == 2 ? greyed : arrow, bPressed ? 1 : 0);
        }
    }
    for (int nDragged = 0; nDragged < 2; ++nDragged) {
        const SRgba thumb = nDragged ? Shade(face, 22) : face;
        // Horizontal thumb: caps of 7 columns, a middle that varies only down the frame.
        const int xh = (12 + nDragged) * s;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                SRgba out = Shade(thumb, 14 * (0.5 - static_cast<double>(y) / s));
                if (y == 1)
                    out = light;
                else if (y == s - 2)
                    out = shadow;
                else if (y == 0 || y == s - 1)
                    out = track;
                if (y > 0 && y < s - 1 && x == 0)
                    out = light;
                if (y > 0 && y < s - 1 && x == s - 1)
                    out = shadow;
                out.a = 255;
                pic.At(xh + x, y) = out;
            }
        }
        // Vertical thumb: only its middle rows are drawn, so it varies only across.
        const int xv = (14 + nDragged) * s;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                SRgba out = Shade(thumb, 14 * (0.5 - static_cast<double>(x) / s));
                if (x == 1)
                    out = light;
                else if (x == s - 2)
                    out = shadow;
                else if (x == 0 || x == s - 1)
                    out = track;
                out.a = 255;
                pic.At(xv + x, y) = out;
            }
        }
    }
    for (int nVertical = 0; nVertical < 2; ++nVertical) {
        const int x0 = (16 + nVertical) * s;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                const int nAcross = nVertical ? x : y;
                SRgba out = Shade(track, 8 * (static_cast<double>(nAcross) / s - 0.5));
                if (nAcross == 0)
                    out = Shade(shadow, -10);
                else if (nAcross == s - 1)
                    out = light;
                out.a = 255;
                pic.At(x0 + x, y) = out;
            }
        }
    }
    return pic;
}

// A ring of eight dots with a bright head and a fading tail; the head goes once round over the
// frames. Clear around the dots.
SPicture PaintBusy(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba bright = FromColour(c[0]), dim = FromColour(c[1]);
    const int s = h;
    const int nFrames = w / s;
    constexpr int kDots = 8;
    constexpr double kPi = 3.14159265358979323846;
    SPicture pic(w, h);
    for (int f = 0; f < nFrames; ++f) {
        for (int nDot = 0; nDot < kDots; ++nDot) {
            const double dAngle = 2 * kPi * nDot / kDots - kPi / 2;
            const double cx = f * s + s / 2.0 + std::cos(dAngle) * s * 0.34;
            const double cy = s / 2.0 + std::sin(dAngle) * s * 0.34;
            const double dRadius = s * 0.1;
            const int nHead = (f * kDots / nFrames) % kDots;
            const int nBehind = (nHead - nDot + kDots) % kDots;
            const SRgba colour = Mix(bright, dim, nBehind / 3.0);
            for (int y = 0; y < s; ++y)
                for (int x = f * s; x < (f + 1) * s; ++x) {
                    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                    if (dx * dx + dy * dy <= dRadius * dRadius) {
                        pic.At(x, y) = colour;
                        pic.At(x, y).a = 255;
                    }
                }
        }
    }
    return pic;
}

// A bevelled band, lit from above, with rounded ends inside its 10-pixel end pieces (clear
// outside the rounding). Every column between the ends is the same, so the middle repeats.
SPicture PaintBar(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba fill = FromColour(c[0]), light = FromColour(c[1]), shadow = FromColour(c[2]);
    const double dRadius = std::min({h / 2.0, w / 2.0, kBarEnd / 2.0});
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y) {
        // Light on top, fill through the middle, shadow at the bottom.
        const double v = (y + 0.5) / h;
        const SRgba body = v < 0.5 ? Mix(light, fill, v * 2) : Mix(fill, shadow, (v - 0.5) * 2);
        for (int x = 0; x < w; ++x) {
            const double d = -RoundedDistance(x + 0.5, y + 0.5, 0, 0, w, h, dRadius);
            SRgba out = d < 1.0 ? Shade(shadow, -30) : body;
            out.a = d <= 0 ? 0 : 255;
            pic.At(x, y) = out;
        }
    }
    return pic;
}

// A coin turning about its upright axis: square frames, the disc narrowing and widening again
// over the strip, a bright face with a darker rim. Clear around it.
SPicture PaintCoin(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba face = FromColour(c[0]), rim = FromColour(c[1]);
    const int s = h;
    const int nFrames = w / s;
    constexpr double kPi = 3.14159265358979323846;
    const double dRadius = s * 0.42;
    SPicture pic(w, h);
    for (int f = 0; f < nFrames; ++f) {
        // Never quite edge-on, so every frame shows some of the coin.
        const double dSquash = std::max(0.2, std::fabs(std::cos(kPi * f / nFrames)));
        const double cx = f * s + s / 2.0, cy = s / 2.0;
        for (int y = 0; y < s; ++y)
            for (int x = f * s; x < (f + 1) * s; ++x) {
                const double dx = (x + 0.5 - cx) / dSquash, dy = y + 0.5 - cy;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d > dRadius)
                    continue;
                SRgba out = d > dRadius - 3 ? rim : Mix(Shade(face, 40), face, (dy / dRadius + 1) / 2);
                out.a = 255;
                pic.At(x, y) = out;
            }
    }
    return pic;
}

// A view for the gallery: a sky, a low sun with a glow, far hazy hills and near grassy ones.
SPicture PaintLandscape(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba skyTop = FromColour(c[0]), skyLow = FromColour(c[1]);
    const SRgba far = FromColour(c[2]), near = FromColour(c[3]), sun = FromColour(c[4]);
    const double sx = w * 0.72, sy = h * 0.34, sr = h * 0.09;
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w;
            const double v = (y + 0.5) / h;
            SRgba out = Mix(skyTop, skyLow, v / 0.7);
            const double dx = x + 0.5 - sx, dy = y + 0.5 - sy;
            const double dSun = std::sqrt(dx * dx + dy * dy);
            out = dSun <= sr ? sun : Mix(out, sun, 0.55 * std::exp(-(dSun - sr) / (sr * 1.6)));
            const double dFar = 0.56 + 0.05 * std::sin(u * 9.0 + 0.6) + 0.025 * std::sin(u * 23.0);
            if (v > dFar)
                out = Mix(far, skyLow, 0.35 - (v - dFar) * 1.5);
            const double dNear = 0.70 + 0.06 * std::sin(u * 5.0 + 2.1) + 0.02 * std::sin(u * 17.0 + 1.0);
            if (v > dNear)
                out = Shade(Mix(near, Shade(near, -50), (v - dNear) * 2.5), (Noise(x, y) - 0.5) * 18);
            out.a = 255;
            pic.At(x, y) = out;
        }
    }
    return pic;
}

// A button face: a one-pixel bevel (light on the top and left, shadow on the bottom and right)
// around a face shaded top to bottom. A pressed face is the same with light and shadow swapped.
SPicture PaintButton(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba face = FromColour(c[0]), light = FromColour(c[1]), shadow = FromColour(c[2]);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            SRgba out = Shade(face, 16 * (0.5 - (y + 0.5) / h));
            if (x == 0 || y == 0)
                out = light;
            else if (x == w - 1 || y == h - 1)
                out = shadow;
            else if (x == 1 || y == 1)
                out = Mix(face, light, 0.5);
            else if (x == w - 2 || y == h - 2)
                out = Mix(face, shadow, 0.5);
            out.a = 255;
            pic.At(x, y) = out;
        }
    }
    return pic;
}

// A sunken text field: 4-px corners rounded and clear outside, a dark rim, the top and left
// in shadow and the bottom and right lit, around a flat face that tiles in any direction.
SPicture PaintField(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba face = FromColour(c[0]), rim = FromColour(c[1]), shadow = FromColour(c[2]);
    const SRgba light = FromColour(c[3]);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = -RoundedDistance(x + 0.5, y + 0.5, 0, 0, w, h, 3);
            // The nearer side decides, so every edge is the same all along and tiles cleanly.
            const bool bTopLeft = std::min(x, y) <= std::min(w - 1 - x, h - 1 - y);
            SRgba out = face;
            if (d < 1)
                out = rim;
            else if (d < 2)
                out = bTopLeft ? shadow : light;
            else if (d < 3)
                out = bTopLeft ? Mix(shadow, face, 0.5) : Mix(light, face, 0.5);
            out.a = d <= 0 ? 0 : 255;
            pic.At(x, y) = out;
        }
    }
    return pic;
}

// Four square cells in a row: off, on, off disabled, on disabled. A check box is a framed square
// with a tick; a radio a ring with a dot, clear outside the ring.
SPicture PaintCells(int w, int h, const std::vector<uint32_t>& c, bool bRound)
{
    const SRgba box = FromColour(c[0]), frame = FromColour(c[1]), mark = FromColour(c[2]);
    const SRgba boxOff = FromColour(c[3]), markOff = FromColour(c[4]);
    const int s = h;
    SPicture pic(w, h);
    for (int nCell = 0; nCell < 4; ++nCell) {
        const bool bOn = nCell % 2 == 1;
        const bool bDisabled = nCell >= 2;
        const SRgba fill = bDisabled ? boxOff : box;
        const SRgba tick = bDisabled ? markOff : mark;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                const double px = x + 0.5 - s / 2.0, py = y + 0.5 - s / 2.0;
                SRgba out;
                if (bRound) {
                    const double d = std::sqrt(px * px + py * py);
                    if (d > s / 2.0 - 0.5)
                        out = {};
                    else if (d > s / 2.0 - 2)
                        out = frame;
                    else if (bOn && d < s * 0.22)
                        out = tick;
                    else
                        out = Shade(fill, -10 * py / s);
                    out.a = d > s / 2.0 - 0.5 ? 0 : 255;
                } else {
                    const bool bEdge = x <= 1 || y <= 1 || x >= s - 2 || y >= s - 2;
                    // A tick: down from the left third to the bottom third, then up to the right.
                    const double u = (x + 0.5) / s, v = (y + 0.5) / s;
                    const bool bTick = bOn && ((u >= 0.2 && u <= 0.45 && std::fabs(v - (0.45 + (u - 0.2))) < 0.1) ||
                                               (u >= 0.45 && u <= 0.8 && std::fabs(v - (0.7 - (u - 0.45) * 1.3)) < 0.1));
                    out = bEdge ? frame : bTick ? tick : Shade(fill, -10 * py / s);
                    out.a = 255;
                }
                pic.At(nCell * s + x, y) = out;
            }
        }
    }
    return pic;
}

// A tile that repeats seamlessly: stone blocks in two staggered courses with mortar lines.
SPicture PaintTile(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba stone = FromColour(c[0]), mortar = FromColour(c[1]);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool bLower = y >= h / 2;
            const int xShifted = bLower ? (x + w / 2) % w : x;
            const bool bLine = y == 0 || y == h / 2 || xShifted == 0;
            SRgba out = bLine ? mortar : Shade(stone, (Noise(x, y) - 0.5) * 16);
            out.a = 255;
            pic.At(x, y) = out;
        }
    }
    return pic;
}

// The battle-line highlight: the diamonds of 19 tiles of 64 x 32 along a line and the row under
// it, the first tile's centre at (64, 32); bright along the middle, fading to the edge colour,
// clear outside.
SPicture PaintLineBand(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba middle = FromColour(c[0]), edge = FromColour(c[1]);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // In tile steps: along the line (+32, +16) a tile, across it (+32, -16).
            const double dx = (x + 0.5 - 64) / 32, dy = (y + 0.5 - 32) / 16;
            const double u = (dx + dy) / 2, v = (dx - dy) / 2;
            if (u < -0.5 || u > 18.5 || v < -0.5 || v > 1.5)
                continue;
            // How far in from the nearest edge, 0 at the edge and 1 a tile in.
            const double d = std::min({u + 0.5, 18.5 - u, v + 0.5, 1.5 - v});
            SRgba out = Mix(edge, middle, d);
            out.a = 255;
            pic.At(x, y) = out;
        }
    }
    return pic;
}

// A box's hover frame: two rows of the rim's colours round the edge, clear within and at the
// four corner pixels.
SPicture PaintBorder(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba outer = FromColour(c[0]), inner = FromColour(c[1]);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
            if (dx == 0 && dy == 0)
                continue;
            const int d = std::min(dx, dy);
            if (d < 2)
                pic.At(x, y) = d == 0 ? outer : inner;
        }
    return pic;
}

// An empty equipment box's face: the outline of what goes in it, by goods type, in a unit
// square.
bool InSilhouette(int nType, double u, double v)
{
    const auto Disc = [&](double cu, double cv, double r) { return std::hypot(u - cu, v - cv) < r; };
    const auto Box = [&](double u0, double v0, double u1, double v1) { return u >= u0 && u < u1 && v >= v0 && v < v1; };
    switch (nType) {
    case 0:  // a sword, point up to the right
        return SegmentDistance(u, v, 0.26, 0.74, 0.84, 0.16) < 0.06 || SegmentDistance(u, v, 0.16, 0.6, 0.4, 0.84) < 0.05 ||
               SegmentDistance(u, v, 0.14, 0.86, 0.26, 0.74) < 0.05;
    case 1:  // a breastplate
        return (Box(0.27, 0.3, 0.73, 0.86) || Box(0.14, 0.2, 0.86, 0.42)) && !Disc(0.5, 0.18, 0.12);
    case 2:  // a boot
        return Box(0.3, 0.14, 0.54, 0.78) || Box(0.3, 0.64, 0.8, 0.82);
    case 3:  // a helmet with its brim
        return (Disc(0.5, 0.58, 0.32) && v < 0.6) || Box(0.12, 0.56, 0.88, 0.68);
    case 4:  // a cloak, narrow at the shoulders
        return v >= 0.16 && v < 0.86 && std::fabs(u - 0.5) < 0.12 + 0.3 * (v - 0.16) / 0.7;
    case 5: {  // an amulet on its chain
        const double r = std::hypot(u - 0.5, v - 0.36);
        return (r > 0.22 && r < 0.27 && v < 0.5) || Disc(0.5, 0.68, 0.14);
    }
    default: {  // a ring with its stone
        const double r = std::hypot(u - 0.5, v - 0.58);
        return (r > 0.18 && r < 0.28) || Disc(0.5, 0.26, 0.1);
    }
    }
}

SPicture PaintSilhouette(int w, int h, const std::vector<uint32_t>& c, int nType)
{
    auto inside = [=](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && InSilhouette(nType, (x + 0.5) / w, (y + 0.5) / h);
    };
    return PaintShape(w, h, FromColour(c[0]), FromColour(c[1]), inside);
}

// The vertical resize cursor: a stem with an arrow head at each end.
SPicture PaintResize(int w, int h, const std::vector<uint32_t>& c)
{
    const int cx = w / 2;
    const int nHead = std::max(3, h / 4);
    auto inside = [=](int x, int y) {
        if (y < 1 || y >= h - 1)
            return false;
        const int d = std::abs(x - cx);
        const int nFromEnd = std::min(y - 1, h - 2 - y);
        if (nFromEnd < nHead)
            return d <= nFromEnd;
        return d <= 1;
    };
    return PaintShape(w, h, FromColour(c[0]), FromColour(c[1]), inside);
}

// The sell tool: a coin with a bright rim and a bar across it, and a tag hole at the top left.
SPicture PaintSell(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba coin = FromColour(c[0]), rim = FromColour(c[1]), mark = FromColour(c[2]);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.42;
    auto inside = [=](int x, int y) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        const double hx = x + 0.5 - w * 0.3, hy = y + 0.5 - h * 0.3;
        return dx * dx + dy * dy <= r * r && hx * hx + hy * hy > 4.0;
    };
    SPicture pic = PaintShape(w, h, coin, rim, inside);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (!inside(x, y))
                continue;
            if (d > r - 2.5)
                pic.At(x, y) = rim;
            else if (std::abs(dy) < 2.0 && std::abs(dx) < r * 0.55)
                pic.At(x, y) = mark;
            else
                pic.At(x, y) = Shade(coin, (r - d) * 2.0);
        }
    return pic;
}

// A hero's banner: a pole at the left, a swallow-tailed cloth from it and a diamond on the cloth.
SPicture PaintBanner(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba cloth = FromColour(c[0]), pole = FromColour(c[1]), emblem = FromColour(c[2]);
    const int nPole = std::max(2, w / 16);
    const int x0 = 2, x1 = x0 + nPole;
    const int top = h / 12, bottom = h * 3 / 4;
    const int right = w - 3;
    auto isPole = [=](int x, int y) { return x >= x0 && x < x1 && y >= 1 && y < h - 1; };
    auto isCloth = [=](int x, int y) {
        if (x < x1 || x >= right || y < top || y >= bottom)
            return false;
        // The swallowtail: a notch cut into the free end.
        const int nNotch = (bottom - top) / 2 - std::abs(y - (top + bottom) / 2);
        return x < right - nNotch;
    };
    SPicture pic = PaintShape(w, h, cloth, pole, [=](int x, int y) { return isPole(x, y) || isCloth(x, y); });
    const int ex = (x1 + right) / 2 - 2, ey = (top + bottom) / 2, er = (bottom - top) / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (isPole(x, y))
                pic.At(x, y) = pole;
            else if (isCloth(x, y) && std::abs(x - ex) + std::abs(y - ey) <= er)
                pic.At(x, y) = emblem;
            else if (isCloth(x, y))
                pic.At(x, y) = Shade(cloth, 12.0 * std::sin((x + y) * 0.35));
        }
    return pic;
}

uint8_t Byte(double v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

std::vector<uint8_t> ToBmp(const SPicture& pic)
{
    std::vector<uint16_t> pixels(pic.px.size());
    for (size_t i = 0; i < pic.px.size(); ++i) {
        const SRgba& p = pic.px[i];
        uint16_t w = kx::PackRgb565(Byte(p.r), Byte(p.g), Byte(p.b));
        // Only what is meant to be clear may come out as the colour key.
        if (w == 0xF81F)
            w = 0xF81E;
        pixels[i] = p.a < 128 ? 0xF81F : w;
    }
    return kx::WriteBmp24(pixels.data(), pic.w, pic.h, pic.w);
}

std::vector<uint8_t> ToTga(const SPicture& pic)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    out[12] = static_cast<uint8_t>(pic.w & 0xFF);
    out[13] = static_cast<uint8_t>(pic.w >> 8);
    out[14] = static_cast<uint8_t>(pic.h & 0xFF);
    out[15] = static_cast<uint8_t>(pic.h >> 8);
    out[16] = 32;
    out[17] = 0x28;  // top-left origin, 8 alpha bits
    for (const SRgba& p : pic.px) {
        // Clear pixels carry no colour, so nothing shows through a blend that ignores alpha.
        const bool bClear = Byte(p.a) == 0;
        out.push_back(bClear ? 0 : Byte(p.b));
        out.push_back(bClear ? 0 : Byte(p.g));
        out.push_back(bClear ? 0 : Byte(p.r));
        out.push_back(Byte(p.a));
    }
    return out;
}

std::vector<uint8_t> ToJpeg(const SPicture& pic)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(pic.px.size() * 3);
    for (const SRgba& p : pic.px) {
        rgb.push_back(Byte(p.r));
        rgb.push_back(Byte(p.g));
        rgb.push_back(Byte(p.b));
    }
    return WriteJpeg(rgb, pic.w, pic.h, 3, kJpegQuality);
}

std::string Lower(std::string s)
{
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

std::string Ending(const std::string& strFile)
{
    const size_t nDot = strFile.rfind('.');
    return nDot == std::string::npos ? std::string() : Lower(strFile.substr(nDot + 1));
}

bool ParseColour(const std::string& strText, uint32_t& out)
{
    if (strText.size() != 6 && strText.size() != 8)
        return false;
    for (char ch : strText)
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return false;
    out = static_cast<uint32_t>(std::strtoul(strText.c_str(), nullptr, 16));
    if (strText.size() == 6)
        out |= 0xFF000000u;
    return true;
}

// What each kind's painter needs of its size and colours; the painters index by these.
bool CheckShape(const UIArtLine& line, std::string& strWhy)
{
    const int w = line.nWidth, h = line.nHeight;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        strWhy = "size is WIDTHxHEIGHT, each 1.." + std::to_string(kMaxSide);
        return false;
    }
    for (const SKindInfo& k : kKinds) {
        if (k.eKind == line.eKind && line.colours.size() != k.nColours) {
            strWhy = std::string(k.szName) + " takes " + std::to_string(k.nColours) + " colours";
            return false;
        }
    }
    switch (line.eKind) {
    case UIArtKind::Window:
        if (w < 32 || h < 32 || w % 4 || h % 4) {
            strWhy = "a window skin is at least 32 x 32, its sides multiples of 4";
            return false;
        }
        break;
    case UIArtKind::ScrollBar:
        if (h < 8 || w != kScrollBarFrames * h) {
            strWhy = "the scroll bar is 18 square frames in a row (width 18 x height)";
            return false;
        }
        break;
    case UIArtKind::Resize:
    case UIArtKind::Sell:
    case UIArtKind::Banner:
        if (w < 8 || h < 8) {
            strWhy = "a cursor picture is at least 8 x 8";
            return false;
        }
        break;
    case UIArtKind::Field:
        if (w < 8 || h < 8) {
            strWhy = "a field is at least 8 x 8, for its 4-px corners";
            return false;
        }
        break;
    case UIArtKind::Busy:
    case UIArtKind::Coin:
        if (h < 8 || w % h || w / h < 2) {
            strWhy = line.eKind == UIArtKind::Busy ? "the busy strip is two or more square frames in a row"
                                                   : "the coin is two or more square frames in a row";
            return false;
        }
        break;
    case UIArtKind::Bar:
        if (w < 2 || h < 2) {
            strWhy = "a bar is at least 2 x 2";
            return false;
        }
        break;
    case UIArtKind::Button:
        if (w < 6 || h < 6) {
            strWhy = "a button face is at least 6 x 6";
            return false;
        }
        break;
    case UIArtKind::LineBand:
        if (w != 704 || h != 352) {
            strWhy = "the line band is 704 x 352, 19 x 2 tiles of 64 x 32";
            return false;
        }
        break;
    case UIArtKind::Check:
    case UIArtKind::Radio:
        if (h < 8 || w != 4 * h) {
            strWhy = "check and radio cells are 4 square cells in a row (width 4 x height)";
            return false;
        }
        break;
    default: return CheckGameShape(line, strWhy);
    }
    return true;
}

bool ParseLine(const std::string& strText, UIArtLine& line, std::string& strWhy)
{
    std::istringstream in(strText);
    std::string strKind, strSize, strColours, strExtra;
    if (!(in >> line.strFile >> strKind >> strSize >> strColours)) {
        strWhy = "needs a file, a kind, a size and colours";
        return false;
    }
    if (in >> strExtra) {
        strWhy = "unexpected text after the colours: " + strExtra;
        return false;
    }
    const SKindInfo* pKind = nullptr;
    for (const SKindInfo& k : kKinds)
        if (strKind == k.szName)
            pKind = &k;
    if (!pKind) {
        strWhy = "unknown kind " + strKind;
        return false;
    }
    line.eKind = pKind->eKind;
    const std::string strEnding = Ending(line.strFile);
    if (strEnding != "bmp" && strEnding != "tga" && strEnding != "jpg") {
        strWhy = "the file must end in .bmp, .tga or .jpg: " + line.strFile;
        return false;
    }
    char cBy = 0;
    std::istringstream size(strSize);
    if (!(size >> line.nWidth >> cBy >> line.nHeight) || cBy != 'x' || !size.eof() || line.nWidth < 1 ||
        line.nHeight < 1 || line.nWidth > kMaxSide || line.nHeight > kMaxSide) {
        strWhy = "size is WIDTHxHEIGHT, each 1.." + std::to_string(kMaxSide) + ": " + strSize;
        return false;
    }
    line.colours.clear();
    std::istringstream colours(strColours);
    std::string strColour;
    while (std::getline(colours, strColour, ',')) {
        uint32_t c = 0;
        if (!ParseColour(strColour, c)) {
            strWhy = "a colour is RRGGBB or AARRGGBB in hex: " + strColour;
            return false;
        }
        line.colours.push_back(c);
    }
    return CheckShape(line, strWhy);
}

}  // namespace

bool ReadUIArt(const std::string& strText, const std::string& strSource, std::vector<UIArtLine>& lines,
               std::string& strError)
{
    lines.clear();
    std::istringstream in(strText);
    std::string strLine;
    int nLine = 0;
    while (std::getline(in, strLine)) {
        ++nLine;
        const size_t nHash = strLine.find('#');
        if (nHash != std::string::npos)
            strLine.erase(nHash);
        if (strLine.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        UIArtLine line;
        line.strWhere = strSource + ":" + std::to_string(nLine);
        std::string strWhy;
        if (!ParseLine(strLine, line, strWhy)) {
            strError = line.strWhere + ": " + strWhy;
            return false;
        }
        for (const UIArtLine& other : lines)
            if (Lower(other.strFile) == Lower(line.strFile)) {
                strError = line.strWhere + ": " + line.strFile + " is already made at " + other.strWhere;
                return false;
            }
        lines.push_back(std::move(line));
    }
    return true;
}

std::vector<uint8_t> MakeUIArt(const UIArtLine& line, std::string& strError)
{
    const int w = line.nWidth, h = line.nHeight;
    std::vector<uint8_t> out;
    std::string strWhy;
    if (!CheckShape(line, strWhy)) {
        strError = line.strWhere + ": " + strWhy;
        return out;
    }
    const SPicture pic = [&] {
        switch (line.eKind) {
        case UIArtKind::Window: return PaintWindow(w, h, line.colours);
        case UIArtKind::Panel: return PaintPanel(w, h, line.colours);
        case UIArtKind::ScrollBar: return PaintScrollBar(w, h, line.colours);
        case UIArtKind::Busy: return PaintBusy(w, h, line.colours);
        case UIArtKind::Bar: return PaintBar(w, h, line.colours);
        case UIArtKind::Coin: return PaintCoin(w, h, line.colours);
        case UIArtKind::Button: return PaintButton(w, h, line.colours);
        case UIArtKind::Check: return PaintCells(w, h, line.colours, false);
        case UIArtKind::Radio: return PaintCells(w, h, line.colours, true);
        case UIArtKind::Tile: return PaintTile(w, h, line.colours);
        case UIArtKind::Resize: return PaintResize(w, h, line.colours);
        case UIArtKind::Sell: return PaintSell(w, h, line.colours);
        case UIArtKind::Banner: return PaintBanner(w, h, line.colours);
        case UIArtKind::Field: return PaintField(w, h, line.colours);
        case UIArtKind::LineBand: return PaintLineBand(w, h, line.colours);
        case UIArtKind::Border: return PaintBorder(w, h, line.colours);
        case UIArtKind::Silhouette0:
        case UIArtKind::Silhouette1:
        case UIArtKind::Silhouette2:
        case UIArtKind::Silhouette3:
        case UIArtKind::Silhouette4:
        case UIArtKind::Silhouette5:
        case UIArtKind::Silhouette6:
            return PaintSilhouette(w, h, line.colours,
                                   static_cast<int>(line.eKind) - static_cast<int>(UIArtKind::Silhouette0));
        case UIArtKind::Landscape: return PaintLandscape(w, h, line.colours);
        default: break;
        }
        return PaintGame(line);
    }();
    const std::string strEnding = Ending(line.strFile);
    if (strEnding == "bmp")
        out = ToBmp(pic);
    else if (strEnding == "tga")
        out = ToTga(pic);
    else if (strEnding == "jpg")
        out = ToJpeg(pic);
    if (out.empty())
        strError = line.strWhere + ": " + line.strFile + " could not be written";
    return out;
}

}  // namespace tools
