// Inside the engine: TrueType fonts over FreeType. A font holds a shared face record (the
// FreeType face at one pixel size and its glyph cache); Assign hands a font another record, so
// every holder of the font object draws with the new face.
//
// Metrics: the line box is the face's ascender to descender at the pixel size, rounded up; an
// outline font's box is 2 pixels taller and its baseline 1 pixel lower, so the outline fits
// above and below. Widths are the glyphs' rounded advances and add up; an outline spills 1
// pixel beyond the text's width on the left and right.
#pragma once
#include <cstdint>

#include "engine/Canvas.h"

struct FT_FaceRec_;

namespace kx {

class CGlyphCache;

// One colour blended over another by an 8-bit coverage, per RGB565 channel:
// dst + (src - dst) * coverage / 255, truncated toward zero.
inline uint16_t BlendRGB565(uint16_t wDst, uint16_t wSrc, unsigned nCoverage)
{
    const int c = static_cast<int>(nCoverage);
    const int dr = wDst >> 11, dg = (wDst >> 5) & 0x3F, db = wDst & 0x1F;
    const int sr = wSrc >> 11, sg = (wSrc >> 5) & 0x3F, sb = wSrc & 0x1F;
    const int r = dr + (sr - dr) * c / 255;
    const int g = dg + (sg - dg) * c / 255;
    const int b = db + (sb - db) * c / 255;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// The next character of GBK text, moving past it: a byte below 0x81 (or any byte that starts
// no pair) is its own code, a lead byte 0x81..0xFE with a trail byte 0x40..0xFE gives
// lead * 256 + trail. A lead byte without its trail is a character of its own. 0 at the end.
uint16_t NextGbkChar(const char*& pText);

// The face at one size, shared by every font that was created with it or assigned it.
class CTTFace {
public:
    // Null when FreeType refuses the bytes or the size.
    static CTTFace* Create(const void* pFontData, int nLength, int nSize, bool bOutline);
    CTTFace(const CTTFace&) = delete;
    CTTFace& operator=(const CTTFace&) = delete;

    void AddRef() { ++m_nRefs; }
    void Release();

    int GetHeight() const { return m_nHeight; }
    // From the top of the line box down to the baseline.
    int GetBaseline() const { return m_nBaseline; }
    CGlyphCache& Glyphs() { return *m_pGlyphs; }

private:
    CTTFace() = default;
    ~CTTFace();

    FT_FaceRec_* m_pFace = nullptr;
    CGlyphCache* m_pGlyphs = nullptr;
    int m_nRefs = 1;
    int m_nHeight = 0;
    int m_nBaseline = 0;
};

class CTTFont final : public ITTFont {
public:
    CTTFont() = default;
    CTTFont(const CTTFont&) = delete;
    CTTFont& operator=(const CTTFont&) = delete;

    void Release() override;
    // The creation parameter (128 or 1024) changes nothing here. A refused Create keeps the
    // face the font had.
    bool Create(const void* pFontData, int nLength, int nSize, int bOutline, int nParam) override;
    int GetHeight() override;
    int GetTextWidth(const char* szText) override;
    int GetCharWidth(uint16_t wChar) override;
    // A font that was never created hands nothing over; this font keeps its face.
    void Assign(ITTFont* pOther) override;

    // Null until created.
    CTTFace* GetFace() const { return m_pFace; }

private:
    ~CTTFont();

    CTTFace* m_pFace = nullptr;
};

}  // namespace kx
