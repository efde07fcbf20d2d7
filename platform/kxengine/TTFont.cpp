/*
 * Splits GBK strings into characters, measures them and blends their glyphs into RGB565 pixels.
 * NextGbkChar yields one code at a time, the face's glyph cache supplies its bitmaps and advance,
 * and DrawFontText moves a pen along the baseline and passes the bitmaps through BlendGlyph to
 * BlendGlyphRow, which writes the pixels. Fonts hold counted references to a CTTFace, and a
 * CTTFace in turn holds one count on the process-wide FreeType library. Until a Create or Assign
 * has succeeded, a font measures as zero and draws nothing.
 */
#include "platform/kxengine/TTFont.h"

#include <algorithm>
#include <climits>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/kxengine/GlyphCache.h"
#include "platform/kxengine/TextRender.h"

namespace kx {

namespace {

// One FreeType library for every face of the process, made with the first face and freed
// with the last.
std::mutex g_libraryLock;
FT_Library g_pLibrary = nullptr;
// AcquireLibrary calls not yet matched by ReleaseLibrary; guarded by g_libraryLock, as the pointer
// is.
int g_nLibraryFaces = 0;

// Each non-null result must be paired with one ReleaseLibrary. A null result has added nothing to
// the count, so it must not be released.
FT_Library AcquireLibrary()
{
    std::lock_guard<std::mutex> guard(g_libraryLock);
    if (!g_pLibrary && FT_Init_FreeType(&g_pLibrary) != 0) {
        g_pLibrary = nullptr;
        return nullptr;
    }
    ++g_nLibraryFaces;
    return g_pLibrary;
}

// Call this after FT_Done_Face, not before: FT_Done_FreeType also destroys the faces still open in
// the library, so the last face would otherwise be freed twice.
void ReleaseLibrary()
{
    std::lock_guard<std::mutex> guard(g_libraryLock);
    if (--g_nLibraryFaces == 0) {
        FT_Done_FreeType(g_pLibrary);
        g_pLibrary = nullptr;
    }
}

// FreeType's metrics are in 1/64 pixel. Adding 63 before the shift rounds up: 912 (14.25 pixels)
// gives 975 >> 6 = 15, while an exact 896 stays 14.
int CeilPixels(FT_Pos lValue)
{
    return static_cast<int>((lValue + 63) >> 6);
}

bool IsGbkLead(unsigned char ch)
{
    return ch >= 0x81 && ch <= 0xFE;
}

bool IsGbkTrail(unsigned char ch)
{
    return ch >= 0x40 && ch <= 0xFE;
}

}  // namespace

uint16_t NextGbkChar(const char*& pText)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pText);
    if (p[0] == 0)
        return 0;
    // Reading p[1] stays within the string because p[0] is not the terminator; if p[1] is, it
    // fails the trail test and the lead byte goes out alone. Bytes B0 A1 give 0xB0A1, while B0 20
    // gives 0xB0 and then 0x20.
    if (IsGbkLead(p[0]) && IsGbkTrail(p[1])) {
        pText += 2;
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    pText += 1;
    return p[0];
}

// The new record starts with one reference, which belongs to the caller. FreeType reads the font
// bytes in place, so pFontData must stay valid until the last reference is released. Each failure
// after AcquireLibrary gives back what was taken so far.
CTTFace* CTTFace::Create(const void* pFontData, int nLength, int nSize, bool bOutline)
{
    if (!pFontData || nLength <= 0 || nSize < 1 || nSize > 200)
        return nullptr;
    FT_Library pLibrary = AcquireLibrary();
    if (!pLibrary)
        return nullptr;
    FT_Face pFace = nullptr;
    if (FT_New_Memory_Face(pLibrary, static_cast<const FT_Byte*>(pFontData), nLength, 0, &pFace) != 0) {
        ReleaseLibrary();
        return nullptr;
    }
    const FT_Size_Metrics* pMetrics = nullptr;
    if (FT_Set_Pixel_Sizes(pFace, 0, static_cast<FT_UInt>(nSize)) == 0 && pFace->size)
        pMetrics = &pFace->size->metrics;
    // A face without a positive line height at this size is refused, since the line box below is
    // computed from it.
    if (!pMetrics || pMetrics->ascender - pMetrics->descender <= 0) {
        FT_Done_Face(pFace);
        ReleaseLibrary();
        return nullptr;
    }
    auto* pRecord = new CTTFace;
    pRecord->m_pFace = pFace;
    pRecord->m_pGlyphs = new CGlyphCache(pFace);
    // The flag only enlarges the line box and lowers the baseline and is not kept; whether an
    // outline is drawn is decided by DrawFontText's own parameter.
    const int nOutline = bOutline ? 1 : 0;
    pRecord->m_nHeight = CeilPixels(pMetrics->ascender - pMetrics->descender) + 2 * nOutline;
    pRecord->m_nBaseline = CeilPixels(pMetrics->ascender) + nOutline;
    return pRecord;
}

void CTTFace::Release()
{
    if (--m_nRefs == 0)
        delete this;
}

// The glyph cache was built on the face, so it goes first, then the face, then the library count
// that kept FreeType alive for it.
CTTFace::~CTTFace()
{
    delete m_pGlyphs;
    FT_Done_Face(m_pFace);
    ReleaseLibrary();
}

CTTFont::~CTTFont()
{
    if (m_pFace)
        m_pFace->Release();
}

void CTTFont::Release()
{
    delete this;
}

bool CTTFont::Create(const void* pFontData, int nLength, int nSize, int bOutline, int)
{
    // The new face is made before the old one is let go, which is what lets a refused Create leave
    // the font as it was. Other fonts sharing the old record keep it through their own references.
    CTTFace* pFace = CTTFace::Create(pFontData, nLength, nSize, bOutline != 0);
    if (!pFace)
        return false;
    if (m_pFace)
        m_pFace->Release();
    m_pFace = pFace;
    return true;
}

int CTTFont::GetHeight()
{
    return m_pFace ? m_pFace->GetHeight() : 0;
}

int CTTFont::GetTextWidth(const char* szText)
{
    if (!m_pFace || !szText)
        return 0;
    CGlyphCache& glyphs = m_pFace->Glyphs();
    long long llWidth = 0;
    // Only the local copy of the pointer moves. The sum is 64 bits wide and capped at INT_MAX, so
    // a very long text cannot wrap to a negative width.
    while (uint16_t wChar = NextGbkChar(szText))
        llWidth += glyphs.Get(wChar)->nAdvance;
    return static_cast<int>(std::min<long long>(llWidth, INT_MAX));
}

int CTTFont::GetCharWidth(uint16_t wChar)
{
    return m_pFace ? m_pFace->Glyphs().Get(wChar)->nAdvance : 0;
}

void CTTFont::Assign(ITTFont* pOther)
{
    // The cast gives null both for a null pOther and for a font of another class, and either
    // leaves this font unchanged.
    auto* pFont = dynamic_cast<CTTFont*>(pOther);
    if (!pFont || !pFont->m_pFace)
        return;
    // Taken before letting go, so assigning a font its own face is harmless.
    pFont->m_pFace->AddRef();
    if (m_pFace)
        m_pFace->Release();
    m_pFace = pFont->m_pFace;
}

ITTFont* NewTTFont()
{
    return new CTTFont;
}

namespace {

// 64-bit edges, so that comparing them with glyph positions far outside the int range does not
// overflow.
struct SClip {
    long long llLeft, llTop, llRight, llBottom;
};

#if defined(__SSE2__)
// BlendRGB565 on eight pixels: (s - d) * c stays within 16 bits signed, and its magnitude
// divided by 255 is (m * 0x8081) >> 23, truncated toward zero as the scalar division is.
inline __m128i BlendChannel8(__m128i d, __m128i s, __m128i c)
{
    const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(s, d), c);
    // All ones in negative lanes, zero in the others: xor and subtract with it take the magnitude
    // here and restore the sign at the end. For d = 31, s = 10, c = 128, x is -2688, m is 2688, q
    // is 10 and the result 21.
    const __m128i sign = _mm_srai_epi16(x, 15);
    const __m128i m = _mm_sub_epi16(_mm_xor_si128(x, sign), sign);
    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(m, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    return _mm_add_epi16(d, _mm_sub_epi16(_mm_xor_si128(q, sign), sign));
}
#endif

// One row's covered stretch: solid pixels take the colour, partly covered ones blend, eight at
// a time where the machine can.
void BlendGlyphRow(uint16_t* pDst, const uint8_t* pCoverage, int nBegin, int nEnd, uint16_t wColor)
{
    int i = nBegin;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i solid = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i color = _mm_set1_epi16(static_cast<short>(wColor));
    const __m128i m6 = _mm_set1_epi16(0x3F);
    const __m128i m5 = _mm_set1_epi16(0x1F);
    const __m128i sr = _mm_set1_epi16(static_cast<short>(wColor >> 11));
    const __m128i sg = _mm_set1_epi16(static_cast<short>((wColor >> 5) & 0x3F));
    const __m128i sb = _mm_set1_epi16(static_cast<short>(wColor & 0x1F));
    // Columns 3 to 21 go as 3..10 and 11..18 here, leaving 19 and 20 to the scalar loop. Both must
    // round alike, or a glyph's shade would depend on where its groups of eight fall.
    for (; i + 8 <= nEnd; i += 8) {
        const __m128i c8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pCoverage + i));
        // Only the low eight bytes hold coverage, hence the 0xFF mask on both tests.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(c8, zero)) & 0xFF) == 0xFF)
            continue;
        __m128i* pOut = reinterpret_cast<__m128i*>(pDst + i);
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(c8, solid)) & 0xFF) == 0xFF) {
            _mm_storeu_si128(pOut, color);
            continue;
        }
        // A mixed group needs no special cases: coverage 0 leaves the target's channel as it is
        // and 255 gives the source's exactly.
        const __m128i c = _mm_unpacklo_epi8(c8, zero);
        const __m128i d = _mm_loadu_si128(pOut);
        const __m128i r = BlendChannel8(_mm_srli_epi16(d, 11), sr, c);
        const __m128i g = BlendChannel8(_mm_and_si128(_mm_srli_epi16(d, 5), m6), sg, c);
        const __m128i b = BlendChannel8(_mm_and_si128(d, m5), sb, c);
        // Each blended channel lies between its old and new value, so it still fits its field and
        // needs no mask.
        _mm_storeu_si128(pOut, _mm_or_si128(_mm_slli_epi16(r, 11), _mm_or_si128(_mm_slli_epi16(g, 5), b)));
    }
#endif
    for (; i < nEnd; ++i) {
        const unsigned nCoverage = pCoverage[i];
        if (nCoverage == 255)
            pDst[i] = wColor;
        else if (nCoverage != 0)
            pDst[i] = BlendRGB565(pDst[i], wColor, nCoverage);
    }
}

// Blends one coverage image with its top left at (llX, llY), inside the clip only.
void BlendGlyph(const SPixelTarget& target, const SClip& clip, const SGlyphBitmap& bitmap, long long llX,
                long long llY, uint16_t wColor)
{
    // Past this test the glyph overlaps the clip, so the row and column limits below lie within
    // the bitmap's size and fit an int.
    if (bitmap.IsEmpty() || llX >= clip.llRight || llX + bitmap.nWidth <= clip.llLeft || llY >= clip.llBottom ||
        llY + bitmap.nHeight <= clip.llTop)
        return;
    const int nRowFirst = static_cast<int>(std::max<long long>(0, clip.llTop - llY));
    const int nRowEnd = static_cast<int>(std::min<long long>(bitmap.nHeight, clip.llBottom - llY));
    // A 10-wide bitmap at llX = -3 with a clip of 0..5 gives columns 3 to 8, which land on pixels
    // 0 to 4.
    const int nColFirst = static_cast<int>(std::max<long long>(0, clip.llLeft - llX));
    const int nColEnd = static_cast<int>(std::min<long long>(bitmap.nWidth, clip.llRight - llX));
    for (int nRow = nRowFirst; nRow < nRowEnd; ++nRow) {
        const SGlyphBitmap::SSpan span = bitmap.spans[nRow];
        const int nBegin = std::max<int>(span.nBegin, nColFirst);
        const int nEnd = std::min<int>(span.nEnd, nColEnd);
        if (nBegin >= nEnd)
            continue;
        const uint8_t* pCoverage = bitmap.coverage.data() + static_cast<size_t>(nRow) * bitmap.nWidth;
        uint16_t* pDst = target.pPixels + static_cast<ptrdiff_t>(llY + nRow) * target.nPitch + llX;
        BlendGlyphRow(pDst, pCoverage, nBegin, nEnd, wColor);
    }
}

}  // namespace

RECT DrawFontText(ITTFont* pFont, const SPixelTarget& target, int x, int y, const char* szText, uint16_t wColor,
                  bool bOutline, uint16_t wOutline)
{
    auto* pTTFont = dynamic_cast<CTTFont*>(pFont);
    if (!pTTFont || !pTTFont->GetFace() || !szText || !target.pPixels || target.nWidth <= 0 ||
        target.nHeight <= 0 || target.nPitch < target.nWidth)
        return RECT{};
    // Never outside the target, whatever the clip says.
    const SClip clip{std::max<long long>(target.rcClip.left, 0), std::max<long long>(target.rcClip.top, 0),
                     std::min<long long>(target.rcClip.right, target.nWidth),
                     std::min<long long>(target.rcClip.bottom, target.nHeight)};
    if (clip.llLeft >= clip.llRight || clip.llTop >= clip.llBottom)
        return RECT{};
    CTTFace* pFace = pTTFont->GetFace();
    CGlyphCache& glyphs = pFace->Glyphs();
    const long long llBaseline = static_cast<long long>(y) + pFace->GetBaseline();
    long long llPen = x;
    // The box starts inside out, so the first glyph sets it, and if none does it stays empty and
    // fails the l < r test at the end.
    long long l = clip.llRight, t = clip.llBottom, r = clip.llLeft, b = clip.llTop;
    auto blend = [&](const SGlyphBitmap& bitmap, long long llX, long long llY, uint16_t wWith) {
        BlendGlyph(target, clip, bitmap, llX, llY, wWith);
        if (bitmap.IsEmpty())
            return;
        // The glyph's whole box is joined here, even the part outside the clip; the cut to the
        // clip comes once, after the loop.
        l = std::min(l, llX);
        t = std::min(t, llY);
        r = std::max(r, llX + bitmap.nWidth);
        b = std::max(b, llY + bitmap.nHeight);
    };
    while (uint16_t wChar = NextGbkChar(szText)) {
        const SGlyph* pGlyph = glyphs.Get(wChar);
        if (bOutline) {
            const SGlyphBitmap& outline = glyphs.GetOutline(pGlyph);
            // Bitmap tops are measured upward from the baseline while rows count downward, hence
            // the subtraction: baseline 20 and nTop 12 start at row 8.
            blend(outline, llPen + outline.nLeft, llBaseline - outline.nTop, wOutline);
        }
        blend(pGlyph->body, llPen + pGlyph->body.nLeft, llBaseline - pGlyph->body.nTop, wColor);
        // The same advance GetTextWidth sums, so drawn and measured text agree; the outline does
        // not move the pen.
        llPen += pGlyph->nAdvance;
    }
    l = std::max(l, clip.llLeft);
    t = std::max(t, clip.llTop);
    r = std::min(r, clip.llRight);
    b = std::min(b, clip.llBottom);
    if (l >= r || t >= b)
        return RECT{};
    return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
}

}  // namespace kx
