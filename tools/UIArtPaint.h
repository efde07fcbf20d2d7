// What the interface pictures' painters share: colours with alpha as doubles, a picture of
// them, mixing and shading, a fixed noise, the distances the rounded shapes are cut by, and a
// shape filled within a rim. The writer turns a picture into its file.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/UIArtWriter.h"

namespace tools::uiart {

struct SRgba {
    double r = 0, g = 0, b = 0, a = 0;  // 0..255
};

inline SRgba FromColour(uint32_t c)
{
    return {static_cast<double>((c >> 16) & 0xFF), static_cast<double>((c >> 8) & 0xFF),
            static_cast<double>(c & 0xFF), static_cast<double>(c >> 24)};
}

inline SRgba Mix(const SRgba& a, const SRgba& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline SRgba Shade(const SRgba& c, double d)
{
    return {std::clamp(c.r + d, 0.0, 255.0), std::clamp(c.g + d, 0.0, 255.0), std::clamp(c.b + d, 0.0, 255.0), c.a};
}

struct SPicture {
    int w, h;
    std::vector<SRgba> px;
    SPicture(int nWidth, int nHeight) : w(nWidth), h(nHeight), px(static_cast<size_t>(nWidth) * nHeight) {}
    SRgba& At(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};

// A small fixed hash, for textures that repeat exactly.
inline double Noise(int x, int y)
{
    uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return (v & 0xFFFF) / 65535.0;
}

// Signed distance from a pixel centre to a rounded rectangle's edge (negative inside).
inline double RoundedDistance(double px, double py, double x0, double y0, double x1, double y1, double r)
{
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double qx = std::fabs(px - cx) - ((x1 - x0) / 2 - r);
    const double qy = std::fabs(py - cy) - ((y1 - y0) / 2 - r);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

inline double SegmentDistance(double u, double v, double u0, double v0, double u1, double v1)
{
    const double du = u1 - u0, dv = v1 - v0;
    const double t = std::clamp(((u - u0) * du + (v - v0) * dv) / (du * du + dv * dv), 0.0, 1.0);
    return std::hypot(u - (u0 + t * du), v - (v0 + t * dv));
}

// Clear everywhere but where inside() holds; a one-pixel rim of the second colour keeps the shape
// readable on any ground.
template <class Inside>
inline SPicture PaintShape(int w, int h, const SRgba& fill, const SRgba& rim, Inside inside)
{
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (inside(x, y)) {
                pic.At(x, y) = fill;
            } else {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (inside(x + dx, y + dy))
                            pic.At(x, y) = rim;
            }
        }
    return pic;
}

// The game windows' kinds (UIArtGame.cpp): what each needs of its size, false with the reason;
// the picture of a line of one of them, checked first.
bool CheckGameShape(const UIArtLine& line, std::string& strWhy);
SPicture PaintGame(const UIArtLine& line);

// Their painters; each takes its line's size and colours, already checked against what its kind
// needs.
SPicture PaintVeil(int w, int h, const std::vector<uint32_t>& c);
SPicture PaintHeadFrame(int w, int h, const std::vector<uint32_t>& c, bool bBar);
SPicture PaintTick(int w, int h, const std::vector<uint32_t>& c);
SPicture PaintMarker(int w, int h, const std::vector<uint32_t>& c);
SPicture PaintSkillSlot(int w, int h, const std::vector<uint32_t>& c);
SPicture PaintMainBar(int w, int h, const std::vector<uint32_t>& c);
SPicture PaintMouse(int w, int h, const std::vector<uint32_t>& c);
SPicture PaintSword(int w, int h, const std::vector<uint32_t>& c);
// nDir 0 up, 1 right, 2 down, 3 left; a tap pushes the fist towards the fingertip, which stays.
SPicture PaintHand(int w, int h, const std::vector<uint32_t>& c, int nDir, bool bTap);
SPicture PaintOrb(int w, int h, const std::vector<uint32_t>& c);
SPicture PaintWisp(int w, int h, const std::vector<uint32_t>& c);
// nVariant 0 plain, 1 grey, 2 bright.
SPicture PaintFieldView(int w, int h, const std::vector<uint32_t>& c, int nVariant);

// The front end's kinds (UIArtFront.cpp), the same way.
bool CheckFrontShape(const UIArtLine& line, std::string& strWhy);
SPicture PaintFront(const UIArtLine& line);

// The portraits' side: a head frame's socket holds one.
constexpr int kPortraitSide = 52;
// Where a summon head draws its portrait, from its corner.
constexpr int kBarHeadInset = 7;
// Where the hands' fingertips lie in their 48 x 48 pictures, by direction.
constexpr int kHandSide = 48;
constexpr int kHandTips[4][2] = {{15, 1}, {42, 15}, {26, 42}, {1, 15}};

}  // namespace tools::uiart
