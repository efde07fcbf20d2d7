// artpreview OUT.bmp: a contact sheet of the synthetic art on a grey isometric grid, to look at
// the figures, decorations and magic the way the map will show them. artpreview OUT.bmp FIRST
// LAST ZOOM: every frame of the magic kinds FIRST..LAST (their MagicKind numbers), enlarged.
// artpreview OUT.bmp icons: the goods icons and the guard zone's shield.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/ArtGen.h"

namespace {

// Set is the one place that clips, so Blit and Mark may be given positions that hang partly or
// wholly off the sheet.
struct Sheet {
    int w, h;
    std::vector<uint8_t> rgb;  // top-down, 3 bytes a pixel

    Sheet(int width, int height) : w(width), h(height), rgb(static_cast<size_t>(width) * height * 3)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // 64 x 32 diamonds, as the map's tiles lie
                int u = (x + 2 * y) % 64, v = (x - 2 * y + 64 * 1024) % 64;
                // u stays constant along one diagonal and v along the other, so a line is drawn
                // where either wraps. Both are 0 at (0, 0), (32, 16) and (64, 0), the corners of
                // the diamonds. The 64 * 1024 is a multiple of 64 that keeps v from going negative
                // without moving the pattern.
                bool line = u == 0 || u == 1 || v == 0 || v == 1;
                Set(x, y, line ? 104 : 128, line ? 108 : 132, line ? 104 : 124);
            }
    }
    void Set(int x, int y, int r, int g, int b)
    {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = static_cast<uint8_t>(r);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(b);
    }
    // Draws the frame with its anchor at (x, y), keyed on entry 255.
    void Blit(const tools::ArtFrame& f, const tools::ArtPalette& pal, int x, int y)
    {
        for (int j = 0; j < f.nHeight; ++j)
            for (int i = 0; i < f.nWidth; ++i) {
                uint8_t idx = f.indices[static_cast<size_t>(j) * f.nWidth + i];
                if (idx == tools::kArtTransparent) continue;
                uint16_t c = pal.colors[idx];
                // Widens RGB565 to 8 bits a channel: a 5-bit 31 becomes 255 and 16 becomes 131.
                Set(x - f.nAnchorX + i, y - f.nAnchorY + j, (c >> 11) * 255 / 31, ((c >> 5) & 63) * 255 / 63,
                    (c & 31) * 255 / 31);
            }
    }
    void Mark(int x, int y)
    {
        for (int d = -2; d <= 2; ++d) {
            Set(x + d, y, 255, 255, 0);
            Set(x, y + d, 255, 255, 0);
        }
    }
    bool Save(const std::string& path) const
    {
        // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, so the stride is
        // 16 and one zero byte follows.
        int stride = (w * 3 + 3) & ~3;
        std::string out = "BM";
        // Bytes are pushed lowest first, as the format wants, whatever the byte order of the
        // machine.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        auto u16 = [&](uint16_t v) {
            out.push_back(static_cast<char>(v & 0xFF));
            out.push_back(static_cast<char>(v >> 8));
        };
        // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header. The
        // fields below must keep their order and widths, or every later one shifts.
        u32(static_cast<uint32_t>(54 + stride * h));
        u32(0);
        u32(54);
        u32(40);
        u32(static_cast<uint32_t>(w));
        // A positive height means the rows are stored bottom first, which is why the loop below
        // runs from h - 1 down to 0.
        u32(static_cast<uint32_t>(h));
        u16(1);
        u16(24);
        u32(0);
        u32(static_cast<uint32_t>(stride * h));
        u32(2835);
        u32(2835);
        u32(0);
        u32(0);
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                // The file wants blue, green, red, while the buffer holds red, green, blue.
                out.push_back(static_cast<char>(p[2]));
                out.push_back(static_cast<char>(p[1]));
                out.push_back(static_cast<char>(p[0]));
            }
            for (int i = w * 3; i < stride; ++i) out.push_back('\0');
        }
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        // A failed open leaves the stream in its failed state, so the write does nothing and this
        // returns false.
        return static_cast<bool>(file);
    }
};

// The frame of an action that shows it best.
int KeyFrame(int nAction, int nCount)
{
    // Only action 3 uses the count, taking the last frame: 6 frames give frame 5.
    switch (nAction) {
    case 4: return 2;
    case 8: return 3;
    case 2: return 1;
    case 3: return nCount - 1;
    default: return 0;
    }
}

// One row per magic kind from nFirst to nLast, every frame side by side, scaled up by nZoom.
int MagicSheet(const char* szOut, int nFirst, int nLast, int nZoom)
{
    using namespace tools;
    const ArtPalette pal = MakeArtPalette();
    // The first pass measures and the second draws, both in unzoomed pixels. The gaps of 4 and 8
    // and the margins of 10 must match in the two, or frames run off the sheet.
    int w = 20, h = 20;
    for (int m = nFirst; m <= nLast; ++m) {
        int rowW = 10, rowH = 0;
        for (int f = 0; f < MagicFrameCount(static_cast<MagicKind>(m)); ++f) {
            ArtFrame fr = MakeMagic(static_cast<MagicKind>(m), f);
            rowW += fr.nWidth + 4;
            rowH = std::max(rowH, fr.nHeight);
        }
        w = std::max(w, rowW + 10);
        h += rowH + 8;
    }
    Sheet sheet(w * nZoom, h * nZoom);
    int y = 10;
    for (int m = nFirst; m <= nLast; ++m) {
        int x = 10, rowH = 0;
        for (int f = 0; f < MagicFrameCount(static_cast<MagicKind>(m)); ++f) {
            ArtFrame fr = MakeMagic(static_cast<MagicKind>(m), f);
            // every pixel nZoom times over
            ArtFrame big = fr;
            big.nWidth *= nZoom, big.nHeight *= nZoom, big.nAnchorX *= nZoom, big.nAnchorY *= nZoom;
            // Each target pixel reads the source at its own position divided by nZoom, so at zoom
            // 3 columns 0 to 2 all read source column 0. The anchor is scaled as well, which makes
            // the blit below land with its left edge at x * nZoom.
            big.indices.assign(static_cast<size_t>(big.nWidth) * big.nHeight, kArtTransparent);
            for (int j = 0; j < big.nHeight; ++j)
                for (int i = 0; i < big.nWidth; ++i)
                    big.indices[static_cast<size_t>(j) * big.nWidth + i] =
                        fr.indices[static_cast<size_t>(j / nZoom) * fr.nWidth + i / nZoom];
            sheet.Blit(big, pal, (x + fr.nAnchorX) * nZoom, (y + fr.nAnchorY) * nZoom);
            // Drawn after the frame so that the cross stays visible on top of it.
            sheet.Mark((x + fr.nAnchorX) * nZoom, (y + fr.nAnchorY) * nZoom);
            x += fr.nWidth + 4;
            rowH = std::max(rowH, fr.nHeight);
        }
        y += rowH + 8;
    }
    if (!sheet.Save(szOut)) {
        std::fprintf(stderr, "artpreview: cannot write %s\n", szOut);
        return 1;
    }
    return 0;
}

}  // namespace

// The goods icons, a row per type and weapon class with its five grades, enlarged twice, then
// the guard zone's shield frames.
int IconSheet(const char* szOut)
{
    using namespace tools;
    const ArtPalette pal = MakeArtPalette();
    Sheet sheet(560, 820);
    int y = 10;
    for (int row = 0; row < 10; ++row, y += 70) {
        // Rows 0 to 3 are type 0 with classes 1 to 4, and rows 4 to 9 are types 1 to 6 with class
        // 1. Row 3 is thus type 0, class 4, and row 4 is type 1, class 1.
        const int type = row < 4 ? 0 : row - 3, cls = row < 4 ? row + 1 : 1;
        for (int g = 1; g <= 5; ++g) {
            ArtFrame fr = MakeGoodsIcon(type, cls, g);
            for (int j = 0; j < fr.nHeight * 2; ++j)
                for (int i = 0; i < fr.nWidth * 2; ++i) {
                    // Nothing is keyed out here, unlike in Blit: a clear pixel shows whatever
                    // colour the palette holds for that entry.
                    uint16_t c = pal.colors[fr.indices[static_cast<size_t>(j / 2) * fr.nWidth + i / 2]];
                    sheet.Set(10 + (g - 1) * 72 + i, y + j, (c >> 11) * 255 / 31, ((c >> 5) & 63) * 255 / 63, (c & 31) * 255 / 31);
                }
        }
    }
    for (int f = 0; f < GuardShieldFrameCount(); ++f) {
        ArtFrame fr = MakeGuardShield(f);
        // Adding the anchor cancels the one Blit subtracts, so the frame's top left corner lands
        // at the given cell.
        sheet.Blit(fr, pal, 10 + f * 66 + fr.nAnchorX, y + fr.nAnchorY);
    }
    if (!sheet.Save(szOut)) {
        std::fprintf(stderr, "artpreview: cannot write %s\n", szOut);
        return 1;
    }
    return 0;
}

// The argument count picks the sheet. The exit code is 0 when the sheet was written, 1 when the
// file could not be written and 2 for wrong usage.
int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[2]) == "icons")
        return IconSheet(argv[1]);
    // atoi gives 0 for text that is not a number; raising the zoom to at least 1 keeps MagicSheet
    // from dividing by zero.
    if (argc == 5)
        return MagicSheet(argv[1], std::atoi(argv[2]), std::atoi(argv[3]), std::max(1, std::atoi(argv[4])));
    if (argc != 2) {
        std::fprintf(stderr, "usage: artpreview OUT.bmp [FIRST LAST ZOOM: a sheet of those magic kinds | icons]\n");
        return 2;
    }
    using namespace tools;
    const ArtPalette pal = MakeArtPalette();
    const FigureKind kinds[] = {FigureKind::Hero,  FigureKind::Monster,    FigureKind::Spitter,
                                FigureKind::Flyer, FigureKind::Slime,      FigureKind::SmallSlime,
                                FigureKind::Brute, FigureKind::Wolf,       FigureKind::Guardian,
                                FigureKind::Devil, FigureKind::Imp,        FigureKind::Soldier,
                                FigureKind::Sword, FigureKind::Runner, FigureKind::Tower};

    // One row per figure action: the 8 directions at the key frame, then every frame facing
    // down-right (on a line of their own when the figure is too wide for both).
    auto cellOf = [](FigureKind k, const ArtFrame& probe) { return k == FigureKind::Tower ? 100 : probe.nWidth + 4; };
    // The sheet is at least 2500 wide and grows until the directions of the widest figure fit on
    // one line. The 30 is the left margin of 10 plus the gap of 20 before the single frames.
    int nSheetW = 2500;
    for (FigureKind k : kinds) nSheetW = std::max(nSheetW, 30 + kArtDirections * cellOf(k, MakeFigureFrame(k, 0, 0, 0)));
    // Both the height count and the drawing loop ask this, so they agree on which actions take two
    // lines. On a sheet 2500 wide with 8 directions and 10 frames, a cell of 100 needs 1830 and
    // stays on one line, while a cell of 150 needs 2730 and wraps.
    auto wraps = [&](FigureKind k, int a, const ArtFrame& probe) {
        return 30 + (kArtDirections + FigureFrameCount(k, a)) * cellOf(k, probe) > nSheetW;
    };
    int nRowsH = 0;
    for (FigureKind k : kinds)
        for (int a : FigureActions(k)) {
            ArtFrame probe = MakeFigureFrame(k, a, 0, 0);
            nRowsH += (probe.nHeight + 4) * (wraps(k, a, probe) ? 2 : 1);
        }
    // The extra 480 rows hold the decorations, the magic and the life bars below the figures.
    Sheet sheet(nSheetW, 480 + nRowsH);
    int y = 10;
    for (FigureKind k : kinds) {
        for (int a : FigureActions(k)) {
            int n = FigureFrameCount(k, a);
            ArtFrame probe = MakeFigureFrame(k, a, 0, 0);
            int cell = cellOf(k, probe);
            int rowH = probe.nHeight + 4;
            int x = 10;
            for (int d = 0; d < kArtDirections; ++d, x += cell) {
                // The shadow goes down first so that the figure covers it; the tower gets none.
                if (k != FigureKind::Tower)
                    sheet.Blit(MakeMagic(MagicKind::Shadow, 1), pal, x + probe.nAnchorX, y + probe.nAnchorY);
                // The anchor of the probe frame places every direction, so all of them stand on
                // the same ground line even where their frames differ in size.
                sheet.Blit(MakeFigureFrame(k, a, d, KeyFrame(a, n)), pal, x + probe.nAnchorX, y + probe.nAnchorY);
            }
            x += 20;
            if (wraps(k, a, probe)) {
                x = 10;
                y += rowH;
            }
            for (int f = 0; f < n && k != FigureKind::Tower; ++f, x += cell) {
                sheet.Blit(MakeMagic(MagicKind::Shadow, 1), pal, x + probe.nAnchorX, y + probe.nAnchorY);
                sheet.Blit(MakeFigureFrame(k, a, 3, f), pal, x + probe.nAnchorX, y + probe.nAnchorY);
            }
            // The tower shows another direction than the rest, and its frames stop at the sheet's
            // right edge.
            for (int f = 0; f < n && k == FigureKind::Tower && x + cell < sheet.w; ++f, x += cell)
                sheet.Blit(MakeFigureFrame(k, a, 5, f), pal, x + probe.nAnchorX, y + probe.nAnchorY);
            y += rowH;
        }
    }
    // Decorations, every frame, standing on one ground line; the anchors are marked.
    int x = 10;
    // From here on y is the ground line that anchors stand on, no longer the top of a row, so room
    // for the tallest frame has to be added before drawing.
    y += 110;
    for (int d = 0; d < kDecorKindCount; ++d)
        for (int f = 0; f < DecorationFrameCount(static_cast<DecorKind>(d)); ++f) {
            ArtFrame fr = MakeDecoration(static_cast<DecorKind>(d), f);
            if (x + fr.nWidth > sheet.w) {
                x = 10;
                y += 120;
            }
            sheet.Blit(fr, pal, x + fr.nAnchorX, y);
            x += fr.nWidth + 4;
        }
    x = 10;
    y += 100;
    // the pick-ups' many frames have a sheet of their own
    for (int m = 0; m < static_cast<int>(MagicKind::EnergyOrb); ++m)
        for (int f = 0; f < MagicFrameCount(static_cast<MagicKind>(m)); ++f) {
            ArtFrame fr = MakeMagic(static_cast<MagicKind>(m), f);
            if (x + fr.nWidth > sheet.w) {
                x = 10;
                y += 90;
            }
            sheet.Blit(fr, pal, x + fr.nAnchorX, y);
            // The mark sits 6 below the anchor; its arms reach 2 pixels, so it leaves the anchor
            // point itself uncovered.
            sheet.Mark(x + fr.nAnchorX, y + 6);
            x += fr.nWidth + 4;
        }
    // The life bar over its back, full and at 60 %.
    const int bw = 40, bh = 6;
    std::vector<uint32_t> back = MakeLifeBarBack(bw, bh), bar = MakeLifeBar(bw, bh);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < bh; ++j)
            for (int k = 0; k < bw; ++k) {
                int px = x + 10 + k, py = y - 40 + i * 10 + j;
                uint32_t c = back[j * bw + k];
                // A bar pixel with any alpha replaces the back instead of being blended with it.
                // The second bar stops at 40 * 6 / 10 = 24 columns, and the back shows from there
                // on.
                if (k < (i == 0 ? bw : bw * 6 / 10) && (bar[j * bw + k] >> 24)) c = bar[j * bw + k];
                uint32_t a = c >> 24;
                const uint8_t* under = &sheet.rgb[(static_cast<size_t>(py) * sheet.w + px) * 3];
                // Ordinary alpha blending over what the sheet already holds: 255 at alpha 128 over
                // a grey of 128 gives 191. All three channels are worked out before Set overwrites
                // the pixel that under points to.
                auto mix = [&](int shift, int idx) {
                    return static_cast<int>((((c >> shift) & 0xFF) * a + under[idx] * (255 - a)) / 255);
                };
                sheet.Set(px, py, mix(16, 0), mix(8, 1), mix(0, 2));
            }
    if (!sheet.Save(argv[1])) {
        std::fprintf(stderr, "artpreview: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
