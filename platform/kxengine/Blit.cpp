#include "platform/kxengine/Blit.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/kxengine/BlitWide.h"

namespace kx::blit {

namespace {

constexpr uint16_t kKey = COLOR_KEY_MAGENTA;
constexpr uint8_t kClearIndex = PALETTE_TRANSPARENT_INDEX;
// From 2 KB on, as the C library's memset, a fill starts the string store.
constexpr int kStringFillPixels = 1024;

inline uint16_t Mix(uint16_t d, uint16_t s, int nWeight)
{
    const int ia = 256 - nWeight;
    const int r = ((s >> 11) * nWeight + (d >> 11) * ia) >> 8;
    const int g = (((s >> 5) & 63) * nWeight + ((d >> 5) & 63) * ia) >> 8;
    const int b = ((s & 31) * nWeight + (d & 31) * ia) >> 8;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Per-pixel alpha scaled by the constant weight, widened again for the blend.
inline int PixelWeight(uint8_t byAlpha, int nWeight)
{
    const int a = (byAlpha * nWeight) >> 8;
    return a + (a >> 7);
}

#if defined(__SSE2__)
inline __m128i Load8(const uint16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store8(uint16_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Eight pixels at once in 16-bit lanes: every product stays below 2^14, so nothing spills.
inline __m128i Mix8(__m128i d, __m128i s, __m128i w, __m128i iw)
{
    const __m128i m6 = _mm_set1_epi16(0x3F);
    const __m128i m5 = _mm_set1_epi16(0x1F);
    __m128i r = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 11), w), _mm_mullo_epi16(_mm_srli_epi16(d, 11), iw));
    __m128i g = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(s, 5), m6), w),
                              _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), m6), iw));
    __m128i b = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, m5), w), _mm_mullo_epi16(_mm_and_si128(d, m5), iw));
    // (x >> 8) << 11 and (x >> 8) << 5 in one shift and mask each.
    r = _mm_and_si128(_mm_slli_epi16(r, 3), _mm_set1_epi16(static_cast<short>(0xF800)));
    g = _mm_and_si128(_mm_srli_epi16(g, 3), _mm_set1_epi16(0x07E0));
    b = _mm_srli_epi16(b, 8);
    return _mm_or_si128(r, _mm_or_si128(g, b));
}

// The colours of eight indices (x86 is little-endian: the first index is the low byte).
inline __m128i Lookup8(const uint16_t* pPalette, const uint8_t* pIndices)
{
    uint64_t q;
    std::memcpy(&q, pIndices, sizeof(q));
    __m128i v = _mm_cvtsi32_si128(pPalette[q & 0xFF]);
    v = _mm_insert_epi16(v, pPalette[(q >> 8) & 0xFF], 1);
    v = _mm_insert_epi16(v, pPalette[(q >> 16) & 0xFF], 2);
    v = _mm_insert_epi16(v, pPalette[(q >> 24) & 0xFF], 3);
    v = _mm_insert_epi16(v, pPalette[(q >> 32) & 0xFF], 4);
    v = _mm_insert_epi16(v, pPalette[(q >> 40) & 0xFF], 5);
    v = _mm_insert_epi16(v, pPalette[(q >> 48) & 0xFF], 6);
    return _mm_insert_epi16(v, pPalette[q >> 56], 7);
}
#endif

}  // namespace

uint16_t BlendPixel(uint16_t wDst, uint16_t wSrc, int nWeight)
{
    return Mix(wDst, wSrc, nWeight);
}

bool ClipBlit(const RECT& rcClip, int nSrcW, int nSrcH, int& x, int& y, int& w, int& h, int& sx, int& sy)
{
    // 64-bit throughout: callers may hand in anything.
    int64_t dx = x, dy = y, cw = w, ch = h, ox = sx, oy = sy;
    if (cw <= 0 || ch <= 0 || nSrcW <= 0 || nSrcH <= 0)
        return false;
    if (ox < 0) {
        dx -= ox;
        cw += ox;
        ox = 0;
    }
    if (oy < 0) {
        dy -= oy;
        ch += oy;
        oy = 0;
    }
    cw = std::min<int64_t>(cw, nSrcW - ox);
    ch = std::min<int64_t>(ch, nSrcH - oy);
    if (dx < rcClip.left) {
        const int64_t n = rcClip.left - dx;
        ox += n;
        cw -= n;
        dx = rcClip.left;
    }
    if (dy < rcClip.top) {
        const int64_t n = rcClip.top - dy;
        oy += n;
        ch -= n;
        dy = rcClip.top;
    }
    cw = std::min<int64_t>(cw, rcClip.right - dx);
    ch = std::min<int64_t>(ch, rcClip.bottom - dy);
    if (cw <= 0 || ch <= 0)
        return false;
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);
    w = static_cast<int>(cw);
    h = static_cast<int>(ch);
    sx = static_cast<int>(ox);
    sy = static_cast<int>(oy);
    return true;
}

void CopyRow(uint16_t* pDst, const uint16_t* pSrc, int n)
{
    // The C library copies with the widest stores the machine has; only tiny rows are
    // cheaper done here than through the call.
    if (n <= 8) {
        for (int i = 0; i < n; ++i)
            pDst[i] = pSrc[i];
        return;
    }
    std::memcpy(pDst, pSrc, static_cast<size_t>(n) * sizeof(uint16_t));
}

namespace {

void MoveRow(uint16_t* pDst, const uint16_t* pSrc, int n)
{
    std::memmove(pDst, pSrc, static_cast<size_t>(n) * sizeof(uint16_t));
}

// A keyed picture's solid run onto another picture, inline: eight pixels a block, the last
// block ending the run over the one before it, as run-length copies go. The two never overlap.
inline void CopyRun(uint16_t* pDst, const uint16_t* pSrc, int n)
{
#if defined(__SSE2__)
    if (n >= 8) {
        for (int i = 0; i + 8 < n; i += 8)
            Store8(pDst + i, Load8(pSrc + i));
        Store8(pDst + n - 8, Load8(pSrc + n - 8));
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        pDst[i] = pSrc[i];
}

// A sprite's rows, w of 8 to 128 pixels, onto a target whose rows start on 16-byte boundaries
// alike: each row's blocks are stored on those boundaries, as a store across two lines of
// cache costs twice, the first and last blocks, unaligned, overlapping the ones beside them.
void CopySpriteRows(uint16_t* pDst, ptrdiff_t nDstPitch, const uint16_t* pSrc, ptrdiff_t nSrcPitch, int w, int h)
{
#if defined(__SSE2__)
    const int nHead = static_cast<int>(((0u - reinterpret_cast<uintptr_t>(pDst)) & 15) >> 1);
    const int nBlocks = (w - nHead) / 8;
    const bool bTail = nHead + nBlocks * 8 < w;
    for (int r = 0; r < h; ++r, pDst += nDstPitch, pSrc += nSrcPitch) {
        Store8(pDst, Load8(pSrc));
        uint16_t* d = pDst + nHead;
        const uint16_t* s = pSrc + nHead;
        for (int k = 0; k < nBlocks; ++k, d += 8, s += 8)
            _mm_store_si128(reinterpret_cast<__m128i*>(d), Load8(s));
        if (bTail)
            Store8(pDst + w - 8, Load8(pSrc + w - 8));
    }
#else
    for (int r = 0; r < h; ++r, pDst += nDstPitch, pSrc += nSrcPitch)
        CopyRow(pDst, pSrc, w);
#endif
}

}  // namespace

void KeyRow(uint16_t* pDst, const uint16_t* pSrc, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(static_cast<short>(kKey));
    for (; i + 8 <= n; i += 8) {
        const __m128i s = Load8(pSrc + i);
        const __m128i m = _mm_cmpeq_epi16(s, key);
        const int bits = _mm_movemask_epi8(m);
        if (bits == 0xFFFF)
            continue;
        if (bits == 0)
            Store8(pDst + i, s);
        else
            Store8(pDst + i, _mm_or_si128(_mm_and_si128(m, Load8(pDst + i)), _mm_andnot_si128(m, s)));
    }
#endif
    for (; i < n; ++i) {
        const uint16_t s = pSrc[i];
        const uint16_t d = pDst[i];
        pDst[i] = s == kKey ? d : s;
    }
}

void BlendRow(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight)
{
    int i = 0;
    i = wide::BlendRow(pDst, pSrc, n, nWeight);
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi16(static_cast<short>(nWeight));
    const __m128i iw = _mm_set1_epi16(static_cast<short>(256 - nWeight));
    for (; i + 8 <= n; i += 8)
        Store8(pDst + i, Mix8(Load8(pDst + i), Load8(pSrc + i), w, iw));
#endif
    for (; i < n; ++i)
        pDst[i] = Mix(pDst[i], pSrc[i], nWeight);
}

void BlendKeyRow(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight)
{
    int i = 0;
    i = wide::BlendKeyRow(pDst, pSrc, n, nWeight);
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(static_cast<short>(kKey));
    const __m128i full = _mm_set1_epi16(256);
    const __m128i w0 = _mm_set1_epi16(static_cast<short>(nWeight));
    for (; i + 8 <= n; i += 8) {
        const __m128i s = Load8(pSrc + i);
        const __m128i keyed = _mm_cmpeq_epi16(s, key);
        // Eight keyed pixels leave the target as it is: the picture's empty parts cost a load.
        if (_mm_movemask_epi8(keyed) == 0xFFFF)
            continue;
        const __m128i w = _mm_andnot_si128(keyed, w0);
        Store8(pDst + i, Mix8(Load8(pDst + i), s, w, _mm_sub_epi16(full, w)));
    }
#endif
    for (; i < n; ++i) {
        const uint16_t s = pSrc[i];
        pDst[i] = Mix(pDst[i], s, s == kKey ? 0 : nWeight);
    }
}

void AlphaRow(uint16_t* pDst, const uint16_t* pSrc, const uint8_t* pAlpha, int n, int nWeight, bool bKey)
{
    int i = 0;
    i = wide::AlphaRow(pDst, pSrc, pAlpha, n, nWeight, bKey);
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(static_cast<short>(kKey));
    const __m128i full = _mm_set1_epi16(256);
    const __m128i zero = _mm_setzero_si128();
    const __m128i cw = _mm_set1_epi16(static_cast<short>(nWeight));
    const __m128i keyMask = bKey ? _mm_set1_epi16(-1) : zero;
    const __m128i opaque8 = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; i + 8 <= n; i += 8) {
        const __m128i pa8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pAlpha + i));
        // Windows and panels are mostly wholly clear or wholly solid stretches: a clear one
        // keeps the target, a solid one at full weight is the picture itself, as the blend
        // below would give them bit for bit.
        const int nClear = _mm_movemask_epi8(_mm_cmpeq_epi8(pa8, zero)) & 0xFF;
        if (nClear == 0xFF)
            continue;
        const __m128i s = Load8(pSrc + i);
        if (nWeight == 256 && (_mm_movemask_epi8(_mm_cmpeq_epi8(pa8, opaque8)) & 0xFF) == 0xFF) {
            const __m128i keyed = _mm_and_si128(_mm_cmpeq_epi16(s, key), keyMask);
            if (_mm_movemask_epi8(keyed) == 0)
                Store8(pDst + i, s);
            else
                Store8(pDst + i, _mm_or_si128(_mm_and_si128(keyed, Load8(pDst + i)), _mm_andnot_si128(keyed, s)));
            continue;
        }
        const __m128i pa = _mm_unpacklo_epi8(pa8, zero);
        // p * weight is at most 255 * 256: the low 16 bits are the whole product.
        const __m128i a = _mm_srli_epi16(_mm_mullo_epi16(pa, cw), 8);
        __m128i w = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
        w = _mm_andnot_si128(_mm_and_si128(_mm_cmpeq_epi16(s, key), keyMask), w);
        Store8(pDst + i, Mix8(Load8(pDst + i), s, w, _mm_sub_epi16(full, w)));
    }
#endif
    for (; i < n; ++i) {
        const uint16_t s = pSrc[i];
        const int w = bKey && s == kKey ? 0 : PixelWeight(pAlpha[i], nWeight);
        pDst[i] = Mix(pDst[i], s, w);
    }
}

void FillRow(uint16_t* pDst, int n, uint16_t wColor)
{
    int i = 0;
    // A colour of two like bytes (black, the frame's own fill, and white) is memset itself.
    if ((wColor >> 8) == (wColor & 0xFF) && n >= kStringFillPixels) {
        std::memset(pDst, wColor & 0xFF, static_cast<size_t>(n) * sizeof(uint16_t));
        return;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    // A run as long as a screen's rows goes to the string store, which writes whole lines of
    // cache without reading them first, as memset does; from a line's boundary, where the store
    // runs fastest, four pixels at a time.
    if (n >= kStringFillPixels) {
        for (; reinterpret_cast<uintptr_t>(pDst + i) & 63; ++i)
            pDst[i] = wColor;
        void* pQuads = pDst + i;
        size_t nQuads = static_cast<size_t>(n - i) / 4;
        i += static_cast<int>(nQuads * 4);
        const uint64_t qwQuad = wColor * 0x0001000100010001ull;
        asm volatile("rep stosq" : "+D"(pQuads), "+c"(nQuads) : "a"(qwQuad) : "memory");
    }
#endif
    // Long runs go to the C library's widest stores, as pairs of pixels.
    if (n - i >= 64 && sizeof(wchar_t) == 4) {
        if (reinterpret_cast<uintptr_t>(pDst + i) & 2)
            pDst[i++] = wColor;
        const uint32_t dwPair = wColor | (static_cast<uint32_t>(wColor) << 16);
        wchar_t wcPair;
        std::memcpy(&wcPair, &dwPair, sizeof(wcPair));
        const int nPairs = (n - i) / 2;
        std::wmemset(reinterpret_cast<wchar_t*>(pDst + i), wcPair, static_cast<size_t>(nPairs));
        i += nPairs * 2;
    }
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi16(static_cast<short>(wColor));
    for (; i + 32 <= n; i += 32) {
        Store8(pDst + i, c);
        Store8(pDst + i + 8, c);
        Store8(pDst + i + 16, c);
        Store8(pDst + i + 24, c);
    }
    for (; i + 8 <= n; i += 8)
        Store8(pDst + i, c);
#endif
    for (; i < n; ++i)
        pDst[i] = wColor;
}

void FillBlendRow(uint16_t* pDst, int n, uint16_t wColor, int nWeight)
{
    const int ia = 256 - nWeight;
    const int cr = (wColor >> 11) * nWeight;
    const int cg = ((wColor >> 5) & 63) * nWeight;
    const int cb = (wColor & 31) * nWeight;
    int i = 0;
#if defined(__SSE2__)
    const __m128i m6 = _mm_set1_epi16(0x3F);
    const __m128i m5 = _mm_set1_epi16(0x1F);
    const __m128i viw = _mm_set1_epi16(static_cast<short>(ia));
    const __m128i vr = _mm_set1_epi16(static_cast<short>(cr));
    const __m128i vg = _mm_set1_epi16(static_cast<short>(cg));
    const __m128i vb = _mm_set1_epi16(static_cast<short>(cb));
    const __m128i mr = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i mg = _mm_set1_epi16(0x07E0);
    for (; i + 8 <= n; i += 8) {
        const __m128i d = Load8(pDst + i);
        __m128i r = _mm_add_epi16(vr, _mm_mullo_epi16(_mm_srli_epi16(d, 11), viw));
        __m128i g = _mm_add_epi16(vg, _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), m6), viw));
        __m128i b = _mm_add_epi16(vb, _mm_mullo_epi16(_mm_and_si128(d, m5), viw));
        r = _mm_and_si128(_mm_slli_epi16(r, 3), mr);
        g = _mm_and_si128(_mm_srli_epi16(g, 3), mg);
        b = _mm_srli_epi16(b, 8);
        Store8(pDst + i, _mm_or_si128(r, _mm_or_si128(g, b)));
    }
#endif
    for (; i < n; ++i) {
        const uint16_t d = pDst[i];
        const int r = (cr + (d >> 11) * ia) >> 8;
        const int g = (cg + ((d >> 5) & 63) * ia) >> 8;
        const int b = (cb + (d & 31) * ia) >> 8;
        pDst[i] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
    }
}

namespace {

// The pixels from i on, one at a time: what the eight-wide loops leave, or all of a short row.
void PalTail(uint16_t* pDst, const uint8_t* pSrc, int i, int n, const uint16_t* pPalette)
{
    for (; i < n; ++i) {
        const uint8_t c = pSrc[i];
        const uint16_t v = pPalette[c];
        const uint16_t d = pDst[i];
        pDst[i] = c == kClearIndex ? d : v;
    }
}

}  // namespace

void PalRow(uint16_t* pDst, const uint8_t* pSrc, int n, const uint16_t* pPalette)
{
    int i = 0;
#if defined(__SSE2__)
    // Eight indices at a time: sprites are mostly wholly solid or wholly clear stretches,
    // which then need no test per pixel and no read of the old pixels.
    const __m128i clear = _mm_set1_epi8(static_cast<char>(kClearIndex));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSrc + i));
        const int nClear = _mm_movemask_epi8(_mm_cmpeq_epi8(v, clear)) & 0xFF;
        if (nClear == 0xFF)
            continue;
        const uint8_t* s = pSrc + i;
        uint16_t* d = pDst + i;
        if (nClear == 0) {
            d[0] = pPalette[s[0]];
            d[1] = pPalette[s[1]];
            d[2] = pPalette[s[2]];
            d[3] = pPalette[s[3]];
            d[4] = pPalette[s[4]];
            d[5] = pPalette[s[5]];
            d[6] = pPalette[s[6]];
            d[7] = pPalette[s[7]];
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            if (!(nClear & (1 << k)))
                d[k] = pPalette[s[k]];
        }
    }
#endif
    PalTail(pDst, pSrc, i, n, pPalette);
}

void PalMaskRow(uint16_t* pDst, const uint8_t* pSrc, int n, const uint16_t* pPalette)
{
    int i = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i clear = _mm_set1_epi8(static_cast<char>(kClearIndex));
        // The last block ends the row, overlapping the one before it: it writes what that
        // one wrote, or what it left.
        for (;; i += 8) {
            if (i + 8 > n)
                i = n - 8;
            const __m128i m8 = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSrc + i)), clear);
            const int nClear = _mm_movemask_epi8(m8) & 0xFF;
            if (nClear != 0xFF) {
                const __m128i c = Lookup8(pPalette, pSrc + i);
                if (nClear == 0) {
                    Store8(pDst + i, c);
                } else {
                    const __m128i m = _mm_unpacklo_epi8(m8, m8);
                    Store8(pDst + i, _mm_or_si128(_mm_and_si128(m, Load8(pDst + i)), _mm_andnot_si128(m, c)));
                }
            }
            if (i + 8 >= n)
                return;
        }
    }
#endif
    PalTail(pDst, pSrc, i, n, pPalette);
}

void ListUsedIndices(const uint8_t* pIndices, size_t nIndices, const uint8_t* pRuns, size_t nRuns,
                     std::vector<uint8_t>& vUsed)
{
    bool abSeen[256] = {};
    if (pIndices) {
        for (size_t i = 0; i < nIndices; ++i)
            abSeen[pIndices[i]] = true;
    } else if (pRuns) {
        for (size_t i = 0; i + 2 <= nRuns; i += 2 + pRuns[i + 1])
            for (size_t k = 0; k < pRuns[i + 1] && i + 2 + k < nRuns; ++k)
                abSeen[pRuns[i + 2 + k]] = true;
    }
    vUsed.clear();
    for (int c = 0; c < kClearIndex; ++c)
        if (abSeen[c])
            vUsed.push_back(static_cast<uint8_t>(c));
}

void MakeDenseRows(const uint8_t* pRuns, const uint32_t* pRowStart, int nHeight, std::vector<SDenseRow>& vRows,
                   std::vector<uint8_t>& vBytes)
{
    // Walking a short run costs about what six pixels cost merged eight at once.
    constexpr int kMinRuns = 3;
    constexpr int kPixelsPerRun = 6;
    vRows.clear();
    vBytes.clear();
    if (!pRuns || !pRowStart || nHeight <= 0)
        return;
    bool bAny = false;
    vRows.assign(static_cast<size_t>(nHeight), SDenseRow{0, 0, 0});
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* const pBegin = pRuns + pRowStart[y];
        const uint8_t* const pEnd = pRuns + pRowStart[y + 1];
        int nRuns = 0, x0 = -1, x1 = 0, col = 0;
        for (const uint8_t* p = pBegin; p < pEnd; p += 2 + p[1]) {
            col += p[0];
            if (p[1] == 0)
                continue;
            if (x0 < 0)
                x0 = col;
            col += p[1];
            x1 = col;
            ++nRuns;
        }
        if (nRuns < kMinRuns || x1 - x0 > kPixelsPerRun * nRuns || x1 - x0 > UINT16_MAX)
            continue;
        SDenseRow& row = vRows[static_cast<size_t>(y)];
        row.uOffset = static_cast<uint32_t>(vBytes.size());
        row.x0 = static_cast<uint16_t>(x0);
        row.n = static_cast<uint16_t>(x1 - x0);
        vBytes.resize(vBytes.size() + row.n, kClearIndex);
        col = 0;
        for (const uint8_t* p = pBegin; p < pEnd; p += 2 + p[1]) {
            col += p[0];
            if (p[1] != 0)
                std::memcpy(vBytes.data() + row.uOffset + (col - x0), p + 2, p[1]);
            col += p[1];
        }
        bAny = true;
    }
    if (!bAny)
        vRows.clear();
}

namespace {

// Which pixels a paletted draw leaves alone: index 255 always, and with the key every index
// whose colour is magenta. Few palettes hold magenta, and then the key changes nothing, so the
// table is built only for those that do.
struct SPalDraw {
    const uint16_t* pPalette;
    int nWeight;  // 256: plain copy
    bool bKeyed;  // some colour is keyed out: abClear decides per pixel
    bool abClear[256];
};

bool HoldsKeyColour(const uint16_t* pPalette)
{
    int i = 0;
    bool bFound = false;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(static_cast<short>(kKey));
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= kClearIndex; i += 8)
        any = _mm_or_si128(any, _mm_cmpeq_epi16(Load8(pPalette + i), key));
    bFound = _mm_movemask_epi8(any) != 0;
#endif
    for (; i < kClearIndex && !bFound; ++i)
        bFound = pPalette[i] == kKey;
    return bFound;
}

// The four row loops, chosen once per draw. Raw rows may hold index 255 anywhere; the runs of
// run-length rows never do (the reader splits them there), so their plain loops test nothing.
enum class EPalMode { Copy, Blend, KeyCopy, KeyBlend };

template <EPalMode eMode>
void PalRawRow(const SPalDraw& draw, uint16_t* pDst, const uint8_t* pSrc, int n)
{
    const uint16_t* pPalette = draw.pPalette;
    if constexpr (eMode == EPalMode::Copy) {
        PalRow(pDst, pSrc, n, pPalette);
    } else {
        for (int i = 0; i < n; ++i) {
            const uint8_t c = pSrc[i];
            const bool bClear = eMode == EPalMode::Blend ? c == kClearIndex : draw.abClear[c];
            if (bClear)
                continue;
            if constexpr (eMode == EPalMode::KeyCopy)
                pDst[i] = pPalette[c];
            else
                pDst[i] = Mix(pDst[i], pPalette[c], draw.nWeight);
        }
    }
}

template <EPalMode eMode>
inline void PalRun(const SPalDraw& draw, uint16_t* pDst, const uint8_t* pSrc, int n)
{
    const uint16_t* pPalette = draw.pPalette;
    if constexpr (eMode == EPalMode::Copy) {
#if defined(__SSE2__)
        if (n >= 8) {
            // Eight pixels gathered into one register and written at once: a store per pixel
            // is what would bound the loop. The last eight end the run, overlapping the block
            // before them, which rewrites the same colours.
            for (int i = 0;; i += 8) {
                Store8(pDst + i, Lookup8(pPalette, pSrc + i));
                if (i + 16 > n) {
                    if (i + 8 < n)
                        Store8(pDst + n - 8, Lookup8(pPalette, pSrc + n - 8));
                    return;
                }
            }
        }
#endif
        for (int i = 0; i < n; ++i)
            pDst[i] = pPalette[pSrc[i]];
    } else if constexpr (eMode == EPalMode::Blend) {
        int i = 0;
#if defined(__SSE2__)
        // A blend reads what it writes, so the run's tail is done pixel by pixel, not by an
        // overlapping block.
        if (n >= 8) {
            const __m128i w = _mm_set1_epi16(static_cast<short>(draw.nWeight));
            const __m128i iw = _mm_set1_epi16(static_cast<short>(256 - draw.nWeight));
            for (; i + 8 <= n; i += 8)
                Store8(pDst + i, Mix8(Load8(pDst + i), Lookup8(pPalette, pSrc + i), w, iw));
        }
#endif
        for (; i < n; ++i)
            pDst[i] = Mix(pDst[i], pPalette[pSrc[i]], draw.nWeight);
    } else {
        PalRawRow<eMode>(draw, pDst, pSrc, n);
    }
}

template <EPalMode eMode>
void DrawPalRaw(const SPalDraw& draw, uint16_t* pDst, ptrdiff_t nDstPitch, const uint8_t* pSrc, ptrdiff_t nSrcPitch,
                int w, int h)
{
    for (int r = 0; r < h; ++r, pDst += nDstPitch, pSrc += nSrcPitch)
        PalRawRow<eMode>(draw, pDst, pSrc, w);
}

// Run-length rows: skips cost a pointer step, runs go whole through the palette. Only a draw
// that cuts columns off clips its runs, and then only the runs at the two edges.
template <EPalMode eMode>
void DrawPalRuns(const SPalDraw& draw, uint16_t* pDst, ptrdiff_t nDstPitch, const SSourcePal& src, int sx, int sy,
                 int w, int h)
{
    const bool bWhole = sx == 0 && w == src.nWidth;
    for (int r = 0; r < h; ++r, pDst += nDstPitch) {
        if constexpr (eMode == EPalMode::Copy) {
            if (src.pDenseRows && src.pDenseRows[sy + r].n) {
                const SDenseRow& row = src.pDenseRows[sy + r];
                const int a = std::max<int>(row.x0, sx);
                const int b = std::min<int>(row.x0 + row.n, sx + w);
                if (a < b)
                    PalMaskRow(pDst + (a - sx), src.pDenseBytes + row.uOffset + (a - row.x0), b - a, draw.pPalette);
                continue;
            }
        }
        const uint8_t* p = src.pRuns + src.pRowStart[sy + r];
        const uint8_t* const pEnd = src.pRuns + src.pRowStart[sy + r + 1];
        if (bWhole) {
            // The reader made sure no run reaches past the width.
            uint16_t* d = pDst;
            while (p < pEnd) {
                d += p[0];
                const int n = p[1];
                PalRun<eMode>(draw, d, p + 2, n);
                d += n;
                p += 2 + n;
            }
            continue;
        }
        int col = -sx;  // where the next run starts, in target columns from pDst
        while (p < pEnd) {
            col += p[0];
            int n = p[1];
            const uint8_t* s = p + 2;
            p += 2 + n;
            if (col + n <= 0) {
                col += n;  // wholly left of the cut
                continue;
            }
            if (col >= w)
                break;
            if (col < 0) {
                s -= col;
                n += col;
                col = 0;
            }
            if (col + n >= w) {
                PalRun<eMode>(draw, pDst + col, s, w - col);
                break;
            }
            PalRun<eMode>(draw, pDst + col, s, n);
            col += n;
        }
    }
}

template <EPalMode eMode>
void DrawPalRows(const SPalDraw& draw, uint16_t* pDst, ptrdiff_t nDstPitch, const SSourcePal& src, int sx, int sy,
                 int w, int h)
{
    if (src.pIndices)
        DrawPalRaw<eMode>(draw, pDst, nDstPitch, src.pIndices + static_cast<ptrdiff_t>(sy) * src.nPitch + sx,
                          src.nPitch, w, h);
    else
        DrawPalRuns<eMode>(draw, pDst, nDstPitch, src, sx, sy, w, h);
}

}  // namespace

void DrawImage(const SPixelTarget& target, int x, int y, int w, int h, const SSource565& src, int sx, int sy,
               int nFlags, int nAlpha)
{
    if (!target.pPixels || !src.pPixels)
        return;
    if (!ClipBlit(target.rcClip, src.nWidth, src.nHeight, x, y, w, h, sx, sy))
        return;
    const bool bKey = (nFlags & DRAW_COLORKEY) != 0;
    const int nWeight = (nFlags & 3) ? WidenAlpha(nAlpha) : 256;
    if (nWeight == 0)
        return;
    uint16_t* pDst = target.pPixels + static_cast<ptrdiff_t>(y) * target.nPitch + x;
    const ptrdiff_t nSrcOff = static_cast<ptrdiff_t>(sy) * src.nPitch + sx;
    const uint16_t* pSrc = src.pPixels + nSrcOff;
    if (src.pAlpha) {
        const uint8_t* pAlpha = src.pAlpha + nSrcOff;
        for (int r = 0; r < h; ++r)
            AlphaRow(pDst + static_cast<ptrdiff_t>(r) * target.nPitch, pSrc + static_cast<ptrdiff_t>(r) * src.nPitch,
                     pAlpha + static_cast<ptrdiff_t>(r) * src.nPitch, w, nWeight, bKey);
        return;
    }
    if (bKey && src.pKeySpans) {
        // Magenta margins leave the target as it is, blended or not: only the stretch between
        // a row's first and last shown pixel is walked.
        const SKeySpan* pSpan = src.pKeySpans + sy;
        const bool bWhole = sx == 0 && w == src.nWidth;
        for (int r = 0; r < h; ++r) {
            const int a = std::max<int>(pSpan[r].nBegin, sx);
            const int b = std::min<int>(pSpan[r].nEnd, sx + w);
            if (a >= b)
                continue;
            uint16_t* const pDstRow = pDst + static_cast<ptrdiff_t>(r) * target.nPitch - sx;
            const uint16_t* const pSrcRow = pSrc + static_cast<ptrdiff_t>(r) * src.nPitch - sx;
            if (pSpan[r].nRuns && src.pKeyRuns) {
                const SKeyRun* pRun = src.pKeyRuns + pSpan[r].nFirstRun;
                if (bWhole && nWeight == 256) {
                    for (int k = 0; k < pSpan[r].nRuns; ++k)
                        CopyRun(pDstRow + pRun[k].nBegin, pSrcRow + pRun[k].nBegin, pRun[k].nLength);
                    continue;
                }
                for (int k = 0; k < pSpan[r].nRuns; ++k) {
                    const int ra = std::max<int>(pRun[k].nBegin, a);
                    const int rb = std::min<int>(pRun[k].nBegin + pRun[k].nLength, b);
                    if (ra >= rb)
                        continue;
                    if (nWeight == 256)
                        CopyRow(pDstRow + ra, pSrcRow + ra, rb - ra);
                    else
                        BlendRow(pDstRow + ra, pSrcRow + ra, rb - ra, nWeight);
                }
                continue;
            }
            if (nWeight == 256)
                KeyRow(pDstRow + a, pSrcRow + a, b - a);
            else
                BlendKeyRow(pDstRow + a, pSrcRow + a, b - a, nWeight);
        }
        return;
    }
    if (nWeight == 256) {
        // A canvas may draw its own target onto itself: rows then move with memmove, and one
        // drawn lower down must be read before it is overwritten.
        const uint16_t* pSrcEnd = pSrc + static_cast<ptrdiff_t>(h - 1) * src.nPitch + w;
        const uint16_t* pDstEnd = pDst + static_cast<ptrdiff_t>(h - 1) * target.nPitch + w;
        const bool bOverlap = pDst < pSrcEnd && pSrc < pDstEnd;
        void (*pfnRow)(uint16_t*, const uint16_t*, int) = bKey ? KeyRow : (bOverlap ? MoveRow : CopyRow);
        if (!bKey && !bOverlap) {
            if (w == src.nPitch && w == target.nPitch) {
                CopyRow(pDst, pSrc, w * h);
                return;
            }
            // The commonest draw of all: called directly, not through the row pointer, and a
            // sprite's short rows inline.
            if (w >= 8 && w <= 128 && target.nPitch % 8 == 0) {
                CopySpriteRows(pDst, target.nPitch, pSrc, src.nPitch, w, h);
                return;
            }
            for (int r = 0; r < h; ++r)
                CopyRow(pDst + static_cast<ptrdiff_t>(r) * target.nPitch, pSrc + static_cast<ptrdiff_t>(r) * src.nPitch, w);
            return;
        }
        const bool bUp = bOverlap && pDst > pSrc;
        for (int i = 0; i < h; ++i) {
            const int r = bUp ? h - 1 - i : i;
            pfnRow(pDst + static_cast<ptrdiff_t>(r) * target.nPitch, pSrc + static_cast<ptrdiff_t>(r) * src.nPitch, w);
        }
        return;
    }
    void (*pfnRow)(uint16_t*, const uint16_t*, int, int) = bKey ? BlendKeyRow : BlendRow;
    for (int r = 0; r < h; ++r)
        pfnRow(pDst + static_cast<ptrdiff_t>(r) * target.nPitch, pSrc + static_cast<ptrdiff_t>(r) * src.nPitch, w,
               nWeight);
}

void FindKeySpans(const uint16_t* pPixels, int nWidth, int nHeight, int nPitch, std::vector<SKeySpan>& vSpans,
                  std::vector<SKeyRun>& vRuns)
{
    // Past this many runs a row's copies cost more than its key test does.
    constexpr int kMaxRuns = 6;
    vSpans.clear();
    vRuns.clear();
    if (!pPixels || nWidth <= 0 || nWidth > UINT16_MAX || nHeight <= 0)
        return;
    vSpans.resize(static_cast<size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y) {
        const uint16_t* pRow = pPixels + static_cast<ptrdiff_t>(y) * nPitch;
        int nBegin = 0;
        while (nBegin < nWidth && pRow[nBegin] == kKey)
            ++nBegin;
        int nEnd = nWidth;
        while (nEnd > nBegin && pRow[nEnd - 1] == kKey)
            --nEnd;
        SKeySpan span{static_cast<uint16_t>(nBegin), static_cast<uint16_t>(nEnd), 0,
                      static_cast<uint32_t>(vRuns.size())};
        int nRuns = 0;
        for (int x = nBegin; x < nEnd && nRuns <= kMaxRuns;) {
            const int a = x;
            while (x < nEnd && pRow[x] != kKey)
                ++x;
            vRuns.push_back(SKeyRun{static_cast<uint16_t>(a), static_cast<uint16_t>(x - a)});
            ++nRuns;
            while (x < nEnd && pRow[x] == kKey)
                ++x;
        }
        if (nRuns <= kMaxRuns)
            span.nRuns = static_cast<uint16_t>(nRuns);
        else
            vRuns.resize(span.nFirstRun);
        vSpans[static_cast<size_t>(y)] = span;
    }
}

void DrawPal(const SPixelTarget& target, int x, int y, int w, int h, const SSourcePal& src, int sx, int sy,
             const uint16_t* pPalette, int nFlags, int nAlpha)
{
    if (!target.pPixels || !pPalette || (!src.pIndices && (!src.pRuns || !src.pRowStart)))
        return;
    if (!ClipBlit(target.rcClip, src.nWidth, src.nHeight, x, y, w, h, sx, sy))
        return;
    SPalDraw draw;
    draw.pPalette = pPalette;
    draw.nWeight = (nFlags & 3) ? WidenAlpha(nAlpha) : 256;
    if (draw.nWeight == 0)
        return;
    uint16_t* pDst = target.pPixels + static_cast<ptrdiff_t>(y) * target.nPitch + x;
    if (src.pUsed && !src.pIndices &&
        wide::DrawPalRuns(pPalette, (nFlags & DRAW_COLORKEY) != 0, draw.nWeight, pDst, target.nPitch, src, sx, sy, w,
                          h))
        return;
    // A palette is read through only for the colours the picture shows: the rest of it is
    // other pictures' cache lines, and most palettes hold no magenta anyway.
    if ((nFlags & DRAW_COLORKEY) == 0)
        draw.bKeyed = false;
    else if (src.pUsed)
        draw.bKeyed =
            std::any_of(src.pUsed, src.pUsed + src.nUsed, [pPalette](uint8_t c) { return pPalette[c] == kKey; });
    else
        draw.bKeyed = HoldsKeyColour(pPalette);
    if (draw.bKeyed) {
        for (int i = 0; i < 256; ++i)
            draw.abClear[i] = i == kClearIndex || pPalette[i] == kKey;
    }
    const bool bBlend = draw.nWeight != 256;
    if (draw.bKeyed)
        (bBlend ? DrawPalRows<EPalMode::KeyBlend> : DrawPalRows<EPalMode::KeyCopy>)(draw, pDst, target.nPitch, src,
                                                                                   sx, sy, w, h);
    else
        (bBlend ? DrawPalRows<EPalMode::Blend> : DrawPalRows<EPalMode::Copy>)(draw, pDst, target.nPitch, src, sx,
                                                                             sy, w, h);
}

void FillRect(const SPixelTarget& target, const RECT& rc, uint16_t wColor, int nMode, int nAlpha)
{
    if (!target.pPixels)
        return;
    const int l = std::max(rc.left, target.rcClip.left);
    const int t = std::max(rc.top, target.rcClip.top);
    const int r = std::min(rc.right, target.rcClip.right);
    const int b = std::min(rc.bottom, target.rcClip.bottom);
    if (l >= r || t >= b)
        return;
    const int nWeight = nMode == DRAW_MODE_BLEND ? WidenAlpha(nAlpha) : 256;
    if (nWeight == 0)
        return;
    const int w = r - l;
    uint16_t* pDst = target.pPixels + static_cast<ptrdiff_t>(t) * target.nPitch + l;
    // A whole-width fill is one run.
    if (nWeight == 256 && w == target.nPitch) {
        FillRow(pDst, w * (b - t), wColor);
        return;
    }
    for (int y = t; y < b; ++y, pDst += target.nPitch) {
        if (nWeight == 256)
            FillRow(pDst, w, wColor);
        else
            FillBlendRow(pDst, w, wColor, nWeight);
    }
}

void PutPixel(const SPixelTarget& target, int x, int y, uint16_t wColor, int nMode, int nAlpha)
{
    if (!target.pPixels || x < target.rcClip.left || x >= target.rcClip.right || y < target.rcClip.top
        || y >= target.rcClip.bottom)
        return;
    uint16_t& d = target.pPixels[static_cast<ptrdiff_t>(y) * target.nPitch + x];
    d = nMode == DRAW_MODE_BLEND ? Mix(d, wColor, WidenAlpha(nAlpha)) : wColor;
}

void FillSpans(const SPixelTarget& target, const SCanvasSpan* pSpans, int nCount, int dx, int dy, uint16_t wColor)
{
    const RECT& c = target.rcClip;
    if (!target.pPixels || c.left >= c.right || c.top >= c.bottom)
        return;
    for (int i = 0; i < nCount; ++i) {
        const SCanvasSpan& s = pSpans[i];
        // In 64 bits: a span far out with a large move must not wrap onto the canvas.
        const int64_t y = static_cast<int64_t>(s.y) + dy;
        if (y < c.top || y >= c.bottom || s.w <= 0)
            continue;
        const int64_t l = std::max<int64_t>(static_cast<int64_t>(s.x) + dx, c.left);
        const int64_t r = std::min<int64_t>(static_cast<int64_t>(s.x) + dx + s.w, c.right);
        if (l >= r)
            continue;
        uint16_t* pRow = target.pPixels + static_cast<ptrdiff_t>(y) * target.nPitch;
        for (int64_t x = l; x < r; ++x)
            pRow[x] = wColor;
    }
}

void DrawLine(const SPixelTarget& target, int x0, int y0, int x1, int y1, uint16_t wColor, int nMode, int nAlpha)
{
    const RECT& c = target.rcClip;
    if (!target.pPixels || c.left >= c.right || c.top >= c.bottom)
        return;
    if (std::max(x0, x1) < c.left || std::min(x0, x1) >= c.right || std::max(y0, y1) < c.top
        || std::min(y0, y1) >= c.bottom)
        return;
    const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
    const int64_t dy = -std::llabs(static_cast<int64_t>(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = x0, y = y0;
    // A line leaves a rectangle once; after that nothing more can show. The step budget bounds
    // absurd lines whose ends lie far outside.
    bool bWasInside = false;
    const int nWeight = WidenAlpha(nAlpha);
    for (int64_t nSteps = 0; nSteps <= (1 << 24); ++nSteps) {
        const bool bInside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        if (bInside) {
            uint16_t& d = target.pPixels[static_cast<ptrdiff_t>(y) * target.nPitch + x];
            d = nMode == DRAW_MODE_BLEND ? Mix(d, wColor, nWeight) : wColor;
            bWasInside = true;
        } else if (bWasInside) {
            return;
        }
        if (x == x1 && y == y1)
            return;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace kx::blit
