// The front end's pictures: the maker's emblem and the title view the splash fades through, and
// the title menu's logo. The game's name is lettered in the title face (01.ttf) through the
// engine's glyphs, at the largest size that fits.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kxengine/GlyphCache.h"
#include "platform/kxengine/TTFont.h"
#include "tools/UIArtPaint.h"

namespace tools::uiart {
namespace {

// The game's name, as its title is lettered.
constexpr const char* GAME_NAME = "Corvane";
constexpr const char* TITLE_FACE = "01.ttf";

std::string& FontFolder()
{
    static std::string s_strFolder;
    return s_strFolder;
}

// The title face's bytes, read once; FreeType keeps reading them while a face lives.
const std::vector<char>& FaceBytes()
{
    static std::vector<char> s_bytes;
    static std::string s_strFrom;
    const std::string strPath = FontFolder() + "/" + TITLE_FACE;
    if (s_strFrom != strPath) {
        s_strFrom = strPath;
        std::ifstream in(strPath, std::ios::binary);
        s_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return s_bytes;
}

// The name's coverage (0..255) in the title face at nSize pixels, on a box just round it.
struct SCoverage {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
    uint8_t At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : a[static_cast<size_t>(y) * w + x];
    }
};

bool RenderName(int nSize, SCoverage& out)
{
    const std::vector<char>& bytes = FaceBytes();
    kx::CTTFace* pFace = kx::CTTFace::Create(bytes.data(), static_cast<int>(bytes.size()), nSize, false);
    if (!pFace)
        return false;
    int nWidth = 0;
    for (const char* p = GAME_NAME; *p; ++p)
        nWidth += pFace->Glyphs().Get(static_cast<uint8_t>(*p))->nAdvance;
    out.w = nWidth + 2;
    out.h = pFace->GetHeight();
    out.a.assign(static_cast<size_t>(out.w) * out.h, 0);
    int nPen = 1;
    for (const char* p = GAME_NAME; *p; ++p) {
        const kx::SGlyph* pGlyph = pFace->Glyphs().Get(static_cast<uint8_t>(*p));
        const kx::SGlyphBitmap& body = pGlyph->body;
        for (int y = 0; y < body.nHeight; ++y)
            for (int x = 0; x < body.nWidth; ++x) {
                const int tx = nPen + body.nLeft + x, ty = pFace->GetBaseline() - body.nTop + y;
                if (tx >= 0 && ty >= 0 && tx < out.w && ty < out.h) {
                    uint8_t& a = out.a[static_cast<size_t>(ty) * out.w + tx];
                    a = std::max(a, body.coverage[static_cast<size_t>(y) * body.nWidth + x]);
                }
            }
        nPen += pGlyph->nAdvance;
    }
    pFace->Release();
    return true;
}

// The largest size of the face at which the name fits the box.
bool FitName(int nMaxWidth, int nMaxHeight, SCoverage& out)
{
    for (int nSize = 200; nSize >= 8; nSize -= 2) {
        if (!RenderName(nSize, out))
            return false;
        if (out.w <= nMaxWidth && out.h <= nMaxHeight)
            return true;
    }
    return false;
}

// The most coverage within the square of radius r round (x, y).
uint8_t Around(const SCoverage& c, int x, int y, int r)
{
    uint8_t m = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            m = std::max(m, c.At(x + dx, y + dy));
    return m;
}

// The name over the picture with its box's top-left at (x0, y0): the fill within a rim, lit
// from above, a soft shadow below and right.
void Letter(SPicture& pic, const SCoverage& c, int x0, int y0, const SRgba& fill, const SRgba& rim)
{
    const int nRim = std::max(1, c.h / 28);
    const int nShadow = std::max(2, c.h / 16);
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            const int cx = x - x0, cy = y - y0;
            if (cx < -nShadow * 2 || cy < -nShadow * 2 || cx > c.w + nShadow * 2 || cy > c.h + nShadow * 2)
                continue;
            SRgba& out = pic.At(x, y);
            const double dShadow = Around(c, cx - nShadow, cy - nShadow, nRim) / 255.0 * 0.55;
            if (dShadow > 0) {
                out = Mix(out, SRgba{0, 0, 0, 255}, dShadow);
                out.a = std::max(out.a, 255 * dShadow);
            }
            const double dRim = Around(c, cx, cy, nRim) / 255.0;
            if (dRim > 0) {
                out = Mix(out, rim, dRim);
                out.a = std::max(out.a, 255 * dRim);
            }
            const double dBody = c.At(cx, cy) / 255.0;
            if (dBody > 0) {
                const SRgba lit = Shade(fill, 24 - 48.0 * cy / std::max(1, c.h));
                out = Mix(out, lit, dBody);
                out.a = std::max(out.a, 255 * dBody);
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
    SCoverage name;
    if (FitName(w * 2 / 3, h / 3, name))
        Letter(pic, name, (w - name.w) / 2, h / 6, fill, rim);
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
    SCoverage name;
    if (FitName(w - 12, h - 8, name))
        Letter(pic, name, (w - name.w) / 2, (h - name.h) / 2, FromColour(c[0]), FromColour(c[1]));
    return pic;
}

// A square button face with a one-pixel bevel and a triangle pointing down in its middle.
// colours: face, light, shadow, arrow
SPicture PaintDropButton(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba face = FromColour(c[0]), light = FromColour(c[1]), shadow = FromColour(c[2]),
                arrow = FromColour(c[3]);
    SPicture pic(w, h);
    const double cx = w / 2.0, top = h * 0.38, bottom = h * 0.66, half = w * 0.26;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SRgba out = Shade(face, 16 * (0.5 - (y + 0.5) / h));
            if (x == 0 || y == 0)
                out = light;
            else if (x == w - 1 || y == h - 1)
                out = shadow;
            const double py = y + 0.5, px = x + 0.5;
            if (py >= top && py <= bottom) {
                const double dHalf = half * (bottom - py) / (bottom - top);
                if (std::fabs(px - cx) <= dHalf)
                    out = arrow;
            }
            out.a = 255;
            pic.At(x, y) = out;
        }
    return pic;
}

// A chapter's map as an old painted view: rolling land in the chapter's tint, a river winding
// down, a road with the scenes' marks along it and a darkened rim.
// colours: land, hills, water, road, tint
SPicture PaintChapterView(int w, int h, const std::vector<uint32_t>& c)
{
    const SRgba land = FromColour(c[0]), hills = FromColour(c[1]), water = FromColour(c[2]),
                road = FromColour(c[3]), tint = FromColour(c[4]);
    SPicture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            const double relief = std::sin(u * 11.0 + v * 3.0) * std::cos(v * 9.0 - u * 2.0);
            SRgba out = Shade(land, relief * 14 + (Noise(x / 2, y / 2) - 0.5) * 10);
            if (relief > 0.45)
                out = Mix(out, hills, (relief - 0.45) * 2.5);
            const double riverX = 0.28 + 0.1 * std::sin(v * 7.0 + 0.6);
            const double dRiver = std::fabs(u - riverX) * w;
            if (dRiver < 5 + v * 4)
                out = Shade(water, (Noise(x, y) - 0.5) * 12);
            // The road zigzags down through the chapter, a mark every fifth of the way.
            const double roadX = 0.62 + 0.22 * std::sin(v * 10.0);
            const double dRoad = std::fabs(u - roadX) * w;
            if (dRoad < 2.2)
                out = Mix(out, road, 0.85);
            for (int k = 1; k <= 4; ++k) {
                const double mv = k / 5.0, mu = 0.62 + 0.22 * std::sin(mv * 10.0);
                const double d = std::hypot((u - mu) * w, (v - mv) * h);
                if (d < 6)
                    out = d < 4 ? Shade(road, 40) : Shade(road, -60);
            }
            const double dEdge = std::min(std::min(u, 1 - u) * w, std::min(v, 1 - v) * h);
            out = Mix(out, tint, 0.35);
            if (dEdge < 14)
                out = Shade(out, -(14 - dEdge) * 5);
            out.a = 255;
            pic.At(x, y) = out;
        }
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
    case UIArtKind::DropButton:
        if (line.nWidth < 8 || line.nHeight < 8) {
            strWhy = "a drop button is at least 8 x 8";
            return false;
        }
        return true;
    case UIArtKind::ChapterView:
        if (line.nWidth < 64 || line.nHeight < 64) {
            strWhy = "a chapter view is at least 64 x 64";
            return false;
        }
        return true;
    case UIArtKind::Logo:
        if (line.nWidth < 3 * line.nHeight || line.nHeight < 16) {
            strWhy = "a logo is at least 16 high and three times as wide, for the seven letters";
            return false;
        }
        break;
    default: return true;
    }
    SCoverage name;
    if (line.eKind != UIArtKind::Emblem && !RenderName(12, name)) {
        strWhy = std::string("the name is lettered in ") + TITLE_FACE + ", which is not in the font folder \"" +
            FontFolder() + "\"";
        return false;
    }
    return true;
}


SPicture PaintFront(const UIArtLine& line)
{
    switch (line.eKind) {
    case UIArtKind::Emblem: return PaintEmblem(line.nWidth, line.nHeight, line.colours);
    case UIArtKind::TitleView: return PaintTitleView(line.nWidth, line.nHeight, line.colours);
    case UIArtKind::Logo: return PaintLogo(line.nWidth, line.nHeight, line.colours);
    case UIArtKind::DropButton: return PaintDropButton(line.nWidth, line.nHeight, line.colours);
    case UIArtKind::ChapterView: return PaintChapterView(line.nWidth, line.nHeight, line.colours);
    default: break;
    }
    return SPicture(line.nWidth, line.nHeight);  // not one of these kinds: clear
}

}  // namespace tools::uiart

namespace tools {

void SetUIArtFontFolder(const std::string& strFolder)
{
    uiart::FontFolder() = strFolder;
}

}  // namespace tools
