// Inside the engine: the rendered glyphs of one face at one pixel size, made on first use and
// kept. Glyphs are keyed by the game's 16-bit character code (a byte, or a GBK pair as
// first * 256 + second), so drawing never converts text once a glyph is known.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct FT_FaceRec_;

namespace kx {

// An 8-bit coverage image placed relative to the pen (left) and the baseline (top, upwards).
struct SGlyphBitmap {
    // The covered part of one row: [nBegin, nEnd) of the row's pixels; empty when nBegin == nEnd.
    struct SSpan {
        uint16_t nBegin;
        uint16_t nEnd;
    };
    int nLeft = 0;
    int nTop = 0;
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> coverage;  // nWidth * nHeight, row by row
    std::vector<SSpan> spans;       // one per row

    bool IsEmpty() const { return nWidth == 0 || nHeight == 0; }
    // Finds each row's covered span, so blending skips the blank margins.
    void BuildSpans();
};

struct SGlyph {
    int nAdvance = 0;  // whole pixels
    SGlyphBitmap body;
    mutable std::unique_ptr<SGlyphBitmap> pOutline;  // made when first drawn with an outline
};

// The body grown by one pixel on every side: each pixel takes the largest coverage of its
// 3 x 3 neighbourhood.
SGlyphBitmap DilateGlyph(const SGlyphBitmap& body);

// The code point of a game character code; 0 when the code is no GBK text (a lone lead byte,
// a broken pair, a byte that is no character).
uint32_t CharCodeToCodePoint(uint16_t wChar);

class CGlyphCache {
public:
    // The face must stay alive, at the size it was set to, while the cache lives.
    explicit CGlyphCache(FT_FaceRec_* pFace);
    ~CGlyphCache();
    CGlyphCache(const CGlyphCache&) = delete;
    CGlyphCache& operator=(const CGlyphCache&) = delete;

    // Never null: controls give an empty glyph of no width, codes that are no text give '?',
    // characters the face lacks give its missing glyph.
    const SGlyph* Get(uint16_t wChar)
    {
        const auto& pPage = m_pages[wChar >> 8];
        if (pPage) {
            const SGlyph* pGlyph = (*pPage)[wChar & 0xFF];
            if (pGlyph)
                return pGlyph;
        }
        return Make(wChar);
    }
    const SGlyphBitmap& GetOutline(const SGlyph* pGlyph);

private:
    using Page = std::array<const SGlyph*, 256>;  // by the code's low byte

    const SGlyph* Make(uint16_t wChar);
    SGlyph* Render(uint32_t uCodePoint);

    FT_FaceRec_* m_pFace;
    std::array<std::unique_ptr<Page>, 256> m_pages;
    std::vector<std::unique_ptr<SGlyph>> m_owned;
    SGlyph* m_pEmpty = nullptr;
    SGlyph* m_pUnknown = nullptr;
};

}  // namespace kx
