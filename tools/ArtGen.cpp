// The synthetic art's palette, and the life bars and skill icons with their TGA writer. The figures,
// decorations and magic are drawn in ArtFigures.cpp, ArtDecorations.cpp and ArtMagic.cpp, over
// the ray caster of ArtScene.h.
#include "tools/ArtGen.h"

#include <algorithm>
#include <cmath>

#include "tools/ArtScene.h"

namespace tools {

using namespace art;

// Fills the table as one run of eight shades per material, so a material m at brightness i sits at
// index m * 8 + i. Materials with their own ramp copy it, shadow gets a short near-black ramp, and
// the rest are shaded from a single base colour. Code that looks colours up depends on this
// layout.
ArtPalette MakeArtPalette()
{
    struct Rgb {
        int r, g, b;
    };
    // Read as base[m], so the rows must stay in the order of the M_ values; inserting a material
    // in the middle shifts every colour after it.
    const Rgb base[M_Count] = {{60, 60, 72},   {222, 170, 126}, {196, 40, 36},   {168, 176, 192}, {140, 96, 56},
                               {72, 142, 52},  {150, 146, 136}, {0, 0, 0},       {0, 0, 0},       {120, 74, 40},
                               {124, 88, 146}, {232, 220, 182}, {178, 80, 52},   {56, 110, 190},  {44, 84, 204},
                               {90, 58, 34},   {222, 178, 52},  {0, 0, 0},       {170, 170, 166}, {0, 0, 0},
                               {0, 0, 0},      {226, 214, 180}, {72, 82, 112},   {212, 182, 92}};
    const Rgb fire[8] = {{60, 8, 4},    {120, 20, 6},   {180, 40, 8},   {225, 80, 12},
                         {245, 130, 20}, {252, 180, 40}, {255, 220, 90}, {255, 250, 200}};
    const Rgb spark[8] = {{90, 70, 20},   {150, 120, 30}, {210, 170, 40},  {240, 200, 60},
                          {250, 225, 100}, {255, 240, 150}, {255, 250, 200}, {255, 255, 240}};
    const Rgb heal[8] = {{10, 60, 30},    {20, 100, 50},   {40, 150, 70},   {70, 195, 90},
                         {110, 225, 120}, {160, 240, 160}, {205, 250, 200}, {240, 255, 240}};
    const Rgb eye[8] = {{60, 0, 0},     {110, 0, 0},    {170, 10, 0},   {220, 30, 0},
                        {250, 70, 10},  {255, 120, 30}, {255, 170, 60}, {255, 220, 120}};
    // Packs to 16 bits as 5-6-5, clamping first because bright shades can exceed 255. For example
    // {250, 200, 100} becomes 31, 50 and 12, which is 0xFE4C.
    auto pack = [](Rgb c) {
        return static_cast<uint16_t>(((std::clamp(c.r, 0, 255) >> 3) << 11) | ((std::clamp(c.g, 0, 255) >> 2) << 5) |
                                     (std::clamp(c.b, 0, 255) >> 3));
    };
    ArtPalette pal{};
    for (int m = 0; m < M_Count; ++m)
        for (int i = 0; i < 8; ++i) {
            Rgb c;
            if (m == M_Fire) c = fire[i];
            else if (m == M_Spark) c = spark[i];
            else if (m == M_Heal) c = heal[i];
            else if (m == M_Eye) c = eye[i];
            else if (m == M_Shadow) c = {10 + 3 * i, 10 + 3 * i, 16 + 3 * i};
            else {
                // Brightness k climbs from 0.16 at i = 0 to 1.14 at i = 7. From i = 5 on, hi also
                // pulls the colour towards white, up to 0.22 of the remaining distance. A channel
                // of 200 at i = 7 gives 228, then 233 with the highlight.
                float t = i / 7.0f, k = 0.16f + 0.98f * t, hi = t > 0.6f ? (t - 0.6f) * 0.55f : 0;
                auto ch = [&](int v) { float x = v * k; return static_cast<int>(x + (255 - std::min(255.0f, x)) * hi); };
                c = {ch(base[m].r), ch(base[m].g), ch(base[m].b)};
            }
            pal.colors[m * 8 + i] = pack(c);
        }
    // The indices left after the materials, up to 254, become an even grey ramp from black to
    // white. The divisor can't be zero, since 254 is not a multiple of 8.
    for (int i = M_Count * 8; i < 255; ++i) {
        int g = (i - M_Count * 8) * 255 / (254 - M_Count * 8);
        pal.colors[i] = pack({g, g, g});
    }
    // Written last so that it replaces whatever a ramp put at this index. 0xF81F is full red and
    // blue with no green.
    pal.colors[kArtTransparent] = 0xF81F;
    return pal;
}

// Pixels are 0xAARRGGBB, row by row from the top. The rim is opaque and the inside about three
// quarters opaque. A zero or negative side gives an empty vector.
std::vector<uint32_t> MakeLifeBarBack(int nWidth, int nHeight)
{
    std::vector<uint32_t> px(static_cast<size_t>(std::max(0, nWidth)) * std::max(0, nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            bool rim = x == 0 || y == 0 || x == nWidth - 1 || y == nHeight - 1;
            px[static_cast<size_t>(y) * nWidth + x] = rim ? 0xFF101010u : 0xC0301818u;
        }
    return px;
}

std::vector<uint32_t> MakeLifeBar(int nWidth, int nHeight)
{
    std::vector<uint32_t> px(static_cast<size_t>(std::max(0, nWidth)) * std::max(0, nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            bool rim = x == 0 || y == 0 || x == nWidth - 1 || y == nHeight - 1;
            // lit along the top, so the bar reads as a rounded tube
            float t = nHeight > 2 ? (y - 1) / static_cast<float>(nHeight - 3 > 0 ? nHeight - 3 : 1) : 0.5f;
            // t is 0 on the first row inside the rim and 1 on the last, so red falls from 250 to
            // 140. On the rim rows t can leave that range, but those colours are dropped below in
            // favour of transparent pixels.
            int r = static_cast<int>(250 - 110 * t), g = static_cast<int>(70 - 50 * t), b = static_cast<int>(60 - 40 * t);
            if (y == 1) { r = 255; g = 150; b = 130; }
            px[static_cast<size_t>(y) * nWidth + x] =
                rim ? 0u
                    : (0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
                       static_cast<uint32_t>(b));
        }
    return px;
}

namespace {

// Whether the icon's mark covers (u, v), both from -1 to 1 across the tile, v down.
bool IconMarkAt(int nMark, float u, float v)
{
    // Marks are tested as plain inequalities on the tile, so they scale to any icon size.
    switch (nMark) {
    case 0:  // a blade from the lower left to the upper right, with its guard
        return (std::abs(u + v) < 0.16f && u > -0.7f && u < 0.7f) || (std::abs(u - v - 0.5f) < 0.12f && u + v > -0.95f && u + v < -0.35f);
    case 1:  // an arrow pointing left, the way heroes shoot
        // The head's half height grows from 0 at the tip, u = -0.8, to 0.4 at u = -0.3, where it
        // overlaps the shaft.
        return (std::abs(v) < 0.08f && u > -0.5f && u < 0.75f) || (u > -0.8f && u < -0.3f && std::abs(v) < (u + 0.8f) * 0.8f);
    case 2:  // a flame: a drop with its point up
        // The cone reaches a half width of 0.475 at v = 0.2, just under the circle's radius of
        // 0.5, so the two join without a visible step.
        return u * u + (v - 0.2f) * (v - 0.2f) < 0.25f || (v < 0.2f && v > -0.75f && std::abs(u) < (v + 0.75f) * 0.5f);
    case 3:  // a cross
        return (std::abs(u) < 0.16f && std::abs(v) < 0.7f) || (std::abs(v + 0.1f) < 0.16f && std::abs(u) < 0.5f);
    case 4:  // a four-pointed star
        // The product limit pinches the arms thinner as they go out, and the sum limit cuts off
        // the tips, which would otherwise run to the tile's edge.
        return std::abs(u) * std::abs(v) < 0.04f && std::abs(u) + std::abs(v) < 0.85f;
    default:  // a fang: a curved point
        // The half width shrinks from 0.45 at the top to 0 at v = 0.6, while the v * v term bends
        // the centre line to the left.
        return u > -0.45f && u < 0.45f && v > -0.65f && v < 0.6f && std::abs(u + 0.2f * v * v) < 0.45f * (0.6f - v) / 1.25f;
    }
}

}  // namespace

// Layers each pixel from the outside in: dark rim, gold frame, mark, then shaded background. The
// top byte of ulColour is ignored and the result is opaque. Up to a size of 4 the two borders fill
// the whole icon.
std::vector<uint32_t> MakeSkillIcon(int nSize, uint32_t ulColour, int nMark)
{
    const int n = std::max(0, nSize);
    std::vector<uint32_t> px(static_cast<size_t>(n) * n);
    // Wraps any number into range, negatives included: -1 leaves a remainder of -1, and adding the
    // count turns it into the last mark.
    const int mark = ((nMark % kSkillIconMarks) + kSkillIconMarks) % kSkillIconMarks;
    const int r0 = static_cast<int>((ulColour >> 16) & 0xFF), g0 = static_cast<int>((ulColour >> 8) & 0xFF),
              b0 = static_cast<int>(ulColour & 0xFF);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool rim = x == 0 || y == 0 || x == n - 1 || y == n - 1;
            const bool inner = x == 1 || y == 1 || x == n - 2 || y == n - 2;
            // Maps the first pixel to -1 and the last to 1; a one-pixel icon would otherwise
            // divide by zero.
            const float u = n > 1 ? 2.0f * x / (n - 1) - 1.0f : 0, v = n > 1 ? 2.0f * y / (n - 1) - 1.0f : 0;
            int r, g, b;
            if (rim) {
                r = g = b = 24;
            } else if (inner) {
                r = 200, g = 180, b = 110;  // a gold frame
            } else if (IconMarkAt(mark, u, v)) {
                // the mark, lit like the colour but near white
                r = 235 + r0 / 12, g = 235 + g0 / 12, b = 235 + b0 / 12;
            } else {
                // lit from the top left
                const float k = 1.15f - 0.45f * (u + v + 2.0f) / 4.0f;
                r = static_cast<int>(r0 * k), g = static_cast<int>(g0 * k), b = static_cast<int>(b0 * k);
            }
            // The clamp is needed because the mark can reach 235 + 255 / 12 = 256 and the
            // background factor goes above 1; an overflow would spill into the neighbouring
            // channel.
            px[static_cast<size_t>(y) * n + x] = 0xFF000000u | static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 |
                                                static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 |
                                                static_cast<uint32_t>(std::clamp(b, 0, 255));
        }
    return px;
}

// Returns an 18-byte header followed by four bytes per pixel, with no row flip because the buffers
// already start at the top. Each side must fit in 16 bits.
std::string WriteTga32(const std::vector<uint32_t>& pixels, int nWidth, int nHeight)
{
    std::string out(18, '\0');
    out[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first: a width of 300 is 0x012C, written as 0x2C then 0x01.
    out[12] = static_cast<char>(nWidth & 0xFF);
    out[13] = static_cast<char>((nWidth >> 8) & 0xFF);
    out[14] = static_cast<char>(nHeight & 0xFF);
    out[15] = static_cast<char>((nHeight >> 8) & 0xFF);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, rows from the top
    size_t n = static_cast<size_t>(std::max(0, nWidth)) * std::max(0, nHeight);
    for (size_t i = 0; i < n; ++i) {
        // A short buffer is padded with transparent black and extra pixels are ignored, so the
        // body always matches the size in the header.
        uint32_t p = i < pixels.size() ? pixels[i] : 0;
        // Low byte first turns 0xAARRGGBB into the blue, green, red, alpha order that TGA uses,
        // whatever the machine's byte order.
        out.push_back(static_cast<char>(p & 0xFF));
        out.push_back(static_cast<char>((p >> 8) & 0xFF));
        out.push_back(static_cast<char>((p >> 16) & 0xFF));
        out.push_back(static_cast<char>((p >> 24) & 0xFF));
    }
    return out;
}

}  // namespace tools
