/*
 * Supplies rendered glyphs by 16-bit character code. A code not seen before goes from Get to Make,
 * which picks the shared empty glyph, the converted character or '?', has FreeType draw it through
 * Render, and enters the result in the page table. The glyphs belong to m_owned and the pages only
 * point at them, so one glyph can stand under many codes. Outlines are derived from a finished
 * body the first time GetOutline is asked. Only the text converter is locked; the cache's own
 * tables are not.
 */
#include "platform/kxengine/GlyphCache.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kx {

namespace {

bool IsGbkLead(unsigned nByte)
{
    return nByte >= 0x81 && nByte <= 0xFE;
}

// A coarse range: a pair inside it may still be no character, which the converter then finds out.
bool IsGbkTrail(unsigned nByte)
{
    return nByte >= 0x40 && nByte <= 0xFE;
}

// One converter for the process; glyphs are made rarely, so a lock costs nothing.
uint32_t GbkPairToCodePoint(unsigned char chLead, unsigned char chTrail)
{
    static std::mutex s_lock;
    static iconv_t s_cd = iconv_open("UTF-32LE", "GBK");
    // Without a converter each pair yields 0 and is drawn as '?', while ASCII still works.
    if (s_cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    std::lock_guard<std::mutex> guard(s_lock);
    // Puts the shared converter back in its initial state, whatever the previous call left behind.
    iconv(s_cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(chLead), static_cast<char>(chTrail)};
    unsigned char out[8] = {};
    char* pIn = in;
    char* pOut = reinterpret_cast<char*>(out);
    size_t nIn = sizeof(in);
    size_t nOut = sizeof(out);
    // Only a pair that is used up whole and gives exactly one code point, four bytes, counts.
    if (iconv(s_cd, &pIn, &nIn, &pOut, &nOut) == static_cast<size_t>(-1) || nIn != 0 || nOut != 4)
        return 0;
    // Assembled low byte first: the pair D6 D0 comes out as 2D 4E 00 00, which is U+4E2D.
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
}

bool IsControl(uint16_t wChar)
{
    return wChar < 0x20 || wChar == 0x7F;
}

}  // namespace

// Codes from 0x80 to 0xFF have a high byte of 0, which is no lead byte, so they give 0. Code 0
// gives 0 as well, but Make sorts out controls before it asks.
uint32_t CharCodeToCodePoint(uint16_t wChar)
{
    if (wChar < 0x80)
        return wChar;
    unsigned nLead = wChar >> 8;
    unsigned nTrail = wChar & 0xFF;
    if (!IsGbkLead(nLead) || !IsGbkTrail(nTrail))
        return 0;
    return GbkPairToCodePoint(static_cast<unsigned char>(nLead), static_cast<unsigned char>(nTrail));
}

// Must run again whenever coverage changes. A row 0 0 9 0 gives [2, 3); a blank row gives nBegin
// and nEnd both equal to nWidth.
void SGlyphBitmap::BuildSpans()
{
    spans.assign(static_cast<size_t>(nHeight), SSpan{0, 0});
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* pRow = coverage.data() + static_cast<size_t>(y) * nWidth;
        int nBegin = 0;
        while (nBegin < nWidth && pRow[nBegin] == 0)
            ++nBegin;
        int nEnd = nWidth;
        while (nEnd > nBegin && pRow[nEnd - 1] == 0)
            --nEnd;
        spans[y] = SSpan{static_cast<uint16_t>(nBegin), static_cast<uint16_t>(nEnd)};
    }
}

SGlyphBitmap DilateGlyph(const SGlyphBitmap& body)
{
    SGlyphBitmap out;
    if (body.IsEmpty())
        return out;
    // The image grows by one pixel each way, so its corner moves one left and one up; nTop counts
    // upwards, hence the plus.
    out.nLeft = body.nLeft - 1;
    out.nTop = body.nTop + 1;
    out.nWidth = body.nWidth + 2;
    out.nHeight = body.nHeight + 2;
    out.coverage.assign(static_cast<size_t>(out.nWidth) * out.nHeight, 0);
    // Horizontal maximum first, then vertical: the 3 x 3 maximum in two passes.
    std::vector<uint8_t> wide(static_cast<size_t>(out.nWidth) * body.nHeight, 0);
    for (int y = 0; y < body.nHeight; ++y) {
        const uint8_t* pSrc = body.coverage.data() + static_cast<size_t>(y) * body.nWidth;
        uint8_t* pDst = wide.data() + static_cast<size_t>(y) * out.nWidth;
        for (int x = 0; x < out.nWidth; ++x) {
            uint8_t nMax = 0;
            // Output column x lies over body column x - 1, so its neighbours are x - 2 to x. A
            // body one pixel wide therefore fills all three output columns.
            for (int sx = x - 2; sx <= x; ++sx) {
                if (sx >= 0 && sx < body.nWidth)
                    nMax = std::max(nMax, pSrc[sx]);
            }
            pDst[x] = nMax;
        }
    }
    for (int y = 0; y < out.nHeight; ++y) {
        uint8_t* pDst = out.coverage.data() + static_cast<size_t>(y) * out.nWidth;
        // The same shift by one, now for rows.
        for (int sy = y - 2; sy <= y; ++sy) {
            if (sy < 0 || sy >= body.nHeight)
                continue;
            const uint8_t* pSrc = wide.data() + static_cast<size_t>(sy) * out.nWidth;
            for (int x = 0; x < out.nWidth; ++x)
                pDst[x] = std::max(pDst[x], pSrc[x]);
        }
    }
    out.BuildSpans();
    return out;
}

CGlyphCache::CGlyphCache(FT_FaceRec_* pFace) : m_pFace(pFace) {}

CGlyphCache::~CGlyphCache() = default;

// Works through a const glyph because pOutline is mutable. The reference stays good as long as the
// glyph does.
const SGlyphBitmap& CGlyphCache::GetOutline(const SGlyph* pGlyph)
{
    if (!pGlyph->pOutline) {
        pGlyph->pOutline = std::make_unique<SGlyphBitmap>(DilateGlyph(pGlyph->body));
        // The body is drawn over its outline, and where it is solid it hides whatever lay
        // there: the outline need not be drawn under it.
        SGlyphBitmap& outline = *pGlyph->pOutline;
        const SGlyphBitmap& body = pGlyph->body;
        for (int y = 0; y < body.nHeight; ++y) {
            const uint8_t* pBody = body.coverage.data() + static_cast<size_t>(y) * body.nWidth;
            // Body pixel (0, 0) lies at (1, 1) of the outline.
            uint8_t* pOut = outline.coverage.data() + static_cast<size_t>(y + 1) * outline.nWidth + 1;
            for (int x = 0; x < body.nWidth; ++x) {
                // Partly covered edge pixels keep their outline, which shows through them.
                if (pBody[x] == 255)
                    pOut[x] = 0;
            }
        }
        // Clearing may have emptied the ends of a row, so the spans from DilateGlyph no longer
        // fit.
        outline.BuildSpans();
    }
    return *pGlyph->pOutline;
}

const SGlyph* CGlyphCache::Make(uint16_t wChar)
{
    const SGlyph* pGlyph;
    if (IsControl(wChar)) {
        if (!m_pEmpty) {
            m_owned.push_back(std::make_unique<SGlyph>());
            m_pEmpty = m_owned.back().get();
        }
        pGlyph = m_pEmpty;
    } else if (uint32_t uCodePoint = CharCodeToCodePoint(wChar); uCodePoint != 0) {
        pGlyph = Render(uCodePoint);
    } else {
        // Rendered once and shared by all codes that are no text.
        if (!m_pUnknown)
            m_pUnknown = Render('?');
        pGlyph = m_pUnknown;
    }
    // A new page is zero-filled, and Get takes null as not made yet. Failed glyphs are entered
    // too, so a code is rendered no more than once.
    auto& pPage = m_pages[wChar >> 8];
    if (!pPage)
        pPage = std::make_unique<Page>(Page{});
    (*pPage)[wChar & 0xFF] = pGlyph;
    return pGlyph;
}

SGlyph* CGlyphCache::Render(uint32_t uCodePoint)
{
    // Each glyph has its own allocation, so pointers to it survive the growth of m_owned.
    m_owned.push_back(std::make_unique<SGlyph>());
    SGlyph* pGlyph = m_owned.back().get();
    // A glyph FreeType cannot load stays empty and takes no room.
    if (FT_Load_Char(m_pFace, uCodePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return pGlyph;
    FT_GlyphSlot pSlot = m_pFace->glyph;
    // The advance comes in 64ths of a pixel and is rounded to the nearest: 480, or 7.5 pixels,
    // gives 8.
    pGlyph->nAdvance = static_cast<int>((pSlot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = pSlot->bitmap;
    // The advance is already set, so a space, which has no pixels, still moves the pen. The pitch
    // test also turns away bottom-up bitmaps, whose pitch is negative.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0 ||
        bitmap.width > 0xFFFF || bitmap.rows > 0xFFFF || bitmap.pitch < static_cast<int>(bitmap.width) ||
        !bitmap.buffer)
        return pGlyph;
    SGlyphBitmap& body = pGlyph->body;
    body.nLeft = pSlot->bitmap_left;
    body.nTop = pSlot->bitmap_top;
    body.nWidth = static_cast<int>(bitmap.width);
    body.nHeight = static_cast<int>(bitmap.rows);
    body.coverage.resize(static_cast<size_t>(body.nWidth) * body.nHeight);
    // Coverage is stretched to 0..255: with 16 grey levels nGrays is 15, and a value of 7 becomes
    // 119.
    int nGrays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < body.nHeight; ++y) {
        // Rows are copied out because the slot is overwritten by the next load; pitch may exceed
        // the width, so padding is left behind.
        const unsigned char* pSrc = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* pDst = body.coverage.data() + static_cast<size_t>(y) * body.nWidth;
        if (nGrays == 255) {
            std::memcpy(pDst, pSrc, static_cast<size_t>(body.nWidth));
        } else {
            for (int x = 0; x < body.nWidth; ++x)
                pDst[x] = static_cast<uint8_t>(std::min(255, pSrc[x] * 255 / nGrays));
        }
    }
    body.BuildSpans();
    return pGlyph;
}

}  // namespace kx
