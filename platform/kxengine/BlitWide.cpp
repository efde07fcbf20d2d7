// The blit rows' wide twins: sixteen pixels a step where the machine has AVX2, thirty-two
// paletted ones where it has AVX-512's word permutes and masked byte loads, whatever the build
// targets. Each gives what Blit.cpp's eight-wide loops give, bit for bit.
#include "platform/kxengine/BlitWide.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KX_BLIT_WIDE 1
#endif

namespace kx::blit::wide {

bool g_bTestPlainOnly = false;

#if defined(KX_BLIT_WIDE)
namespace {

constexpr uint16_t kKey = COLOR_KEY_MAGENTA;
constexpr uint8_t kClearIndex = PALETTE_TRANSPARENT_INDEX;

// Asked once: the answer never changes while the game runs. Read before it is set (a draw
// from another file's start-up), it is false, and the plain loops draw.
const bool g_bAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
const bool g_bAvx512 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512vl") != 0;
}();

__attribute__((target("avx2"))) inline __m256i Load16(const uint16_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store16(uint16_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) inline __m256i Mix16(__m256i d, __m256i s, __m256i w, __m256i iw)
{
    const __m256i m6 = _mm256_set1_epi16(0x3F);
    const __m256i m5 = _mm256_set1_epi16(0x1F);
    __m256i r = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(s, 11), w),
                                 _mm256_mullo_epi16(_mm256_srli_epi16(d, 11), iw));
    __m256i g = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(s, 5), m6), w),
                                 _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(d, 5), m6), iw));
    __m256i b = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, m5), w),
                                 _mm256_mullo_epi16(_mm256_and_si256(d, m5), iw));
    r = _mm256_and_si256(_mm256_slli_epi16(r, 3), _mm256_set1_epi16(static_cast<short>(0xF800)));
    g = _mm256_and_si256(_mm256_srli_epi16(g, 3), _mm256_set1_epi16(0x07E0));
    b = _mm256_srli_epi16(b, 8);
    return _mm256_or_si256(r, _mm256_or_si256(g, b));
}

__attribute__((target("avx2"))) int BlendRowAvx2(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight)
{
    const __m256i w = _mm256_set1_epi16(static_cast<short>(nWeight));
    const __m256i iw = _mm256_set1_epi16(static_cast<short>(256 - nWeight));
    int i = 0;
    for (; i + 16 <= n; i += 16)
        Store16(pDst + i, Mix16(Load16(pDst + i), Load16(pSrc + i), w, iw));
    return i;
}

__attribute__((target("avx2"))) int BlendKeyRowAvx2(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight)
{
    const __m256i key = _mm256_set1_epi16(static_cast<short>(kKey));
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i w0 = _mm256_set1_epi16(static_cast<short>(nWeight));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i s = Load16(pSrc + i);
        const __m256i keyed = _mm256_cmpeq_epi16(s, key);
        if (_mm256_movemask_epi8(keyed) == -1)
            continue;
        const __m256i w = _mm256_andnot_si256(keyed, w0);
        Store16(pDst + i, Mix16(Load16(pDst + i), s, w, _mm256_sub_epi16(full, w)));
    }
    return i;
}

__attribute__((target("avx2"))) int AlphaRowAvx2(uint16_t* pDst, const uint16_t* pSrc, const uint8_t* pAlpha, int n,
                                                 int nWeight, bool bKey)
{
    const __m256i key = _mm256_set1_epi16(static_cast<short>(kKey));
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i cw = _mm256_set1_epi16(static_cast<short>(nWeight));
    const __m256i keyMask = bKey ? _mm256_set1_epi16(-1) : _mm256_setzero_si256();
    const __m128i zero8 = _mm_setzero_si128();
    const __m128i opaque8 = _mm_set1_epi8(static_cast<char>(0xFF));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i pa8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pAlpha + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(pa8, zero8)) == 0xFFFF)
            continue;
        const __m256i s = Load16(pSrc + i);
        const __m256i keyed = _mm256_and_si256(_mm256_cmpeq_epi16(s, key), keyMask);
        if (nWeight == 256 && _mm_movemask_epi8(_mm_cmpeq_epi8(pa8, opaque8)) == 0xFFFF) {
            if (_mm256_testz_si256(keyed, keyed))
                Store16(pDst + i, s);
            else
                Store16(pDst + i,
                        _mm256_or_si256(_mm256_and_si256(keyed, Load16(pDst + i)), _mm256_andnot_si256(keyed, s)));
            continue;
        }
        const __m256i a = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(pa8), cw), 8);
        const __m256i w = _mm256_andnot_si256(keyed, _mm256_add_epi16(a, _mm256_srli_epi16(a, 7)));
        Store16(pDst + i, Mix16(Load16(pDst + i), s, w, _mm256_sub_epi16(full, w)));
    }
    return i;
}

// A row's last pixels, fewer than sixteen, in one masked step as AlphaRowAvx2 does its blocks:
// windows are drawn in many narrow pieces, whose rows would otherwise end pixel by pixel.
__attribute__((target("avx2,avx512bw,avx512vl,bmi2"))) void AlphaTailAvx512(uint16_t* pDst, const uint16_t* pSrc,
                                                                           const uint8_t* pAlpha, int n, int nWeight,
                                                                           bool bKey)
{
    const __mmask16 m = static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<unsigned>(n)));
    const __m128i pa8 = _mm_maskz_loadu_epi8(m, pAlpha);
    const __m256i s = _mm256_maskz_loadu_epi16(m, pSrc);
    const __m256i d = _mm256_maskz_loadu_epi16(m, pDst);
    const __m256i keyed = bKey ? _mm256_cmpeq_epi16(s, _mm256_set1_epi16(static_cast<short>(kKey)))
                               : _mm256_setzero_si256();
    const __m256i a =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(pa8), _mm256_set1_epi16(static_cast<short>(nWeight))), 8);
    const __m256i w = _mm256_andnot_si256(keyed, _mm256_add_epi16(a, _mm256_srli_epi16(a, 7)));
    _mm256_mask_storeu_epi16(pDst, m, Mix16(d, s, w, _mm256_sub_epi16(_mm256_set1_epi16(256), w)));
}

// The whole palette (256 entries, as every palette is) in eight registers of thirty-two
// colours: a lookup is four two-register permutes on the index's low six bits, chosen between
// by its two high ones. A run of any length up to thirty-two is one masked load and one
// masked store, whatever lies past it.
struct SWidePalette {
    __m512i t[8];
    __m512i w, iw;  // a blend's weights
};

#define KX_WIDE_TARGET __attribute__((target("avx512bw,avx512vl,bmi2")))

KX_WIDE_TARGET inline void LoadWidePalette(SWidePalette& pal, const uint16_t* pPalette)
{
    for (int k = 0; k < 8; ++k)
        pal.t[k] = _mm512_loadu_si512(pPalette + 32 * k);
}

// Only the quarters of the palette the picture reaches are looked in: most pictures show
// no index past 127, and then two permutes and one choice do.
template <int nQuarters>
KX_WIDE_TARGET inline __m512i WideLookup(const SWidePalette& pal, __m256i idx8)
{
    const __m512i idx = _mm512_cvtepu8_epi16(idx8);
    const __m512i r0 = _mm512_permutex2var_epi16(pal.t[0], idx, pal.t[1]);
    if constexpr (nQuarters == 1)
        return r0;
    const __m512i r1 = _mm512_permutex2var_epi16(pal.t[2], idx, pal.t[3]);
    const __mmask32 b6 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(0x40));
    const __m512i lo = _mm512_mask_mov_epi16(r0, b6, r1);
    if constexpr (nQuarters == 2)
        return lo;
    const __m512i r2 = _mm512_permutex2var_epi16(pal.t[4], idx, pal.t[5]);
    const __mmask32 b7 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(0x80));
    if constexpr (nQuarters == 3)
        return _mm512_mask_mov_epi16(lo, b7, r2);
    const __m512i r3 = _mm512_permutex2var_epi16(pal.t[6], idx, pal.t[7]);
    return _mm512_mask_mov_epi16(lo, b7, _mm512_mask_mov_epi16(r2, b6, r3));
}

// Mix8's blend, thirty-two pixels at once.
KX_WIDE_TARGET inline __m512i Mix32(__m512i d, __m512i s, __m512i w, __m512i iw)
{
    const __m512i m6 = _mm512_set1_epi16(0x3F);
    const __m512i m5 = _mm512_set1_epi16(0x1F);
    __m512i r = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(s, 11), w),
                                 _mm512_mullo_epi16(_mm512_srli_epi16(d, 11), iw));
    __m512i g = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(s, 5), m6), w),
                                 _mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(d, 5), m6), iw));
    __m512i b = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(s, m5), w),
                                 _mm512_mullo_epi16(_mm512_and_si512(d, m5), iw));
    r = _mm512_and_si512(_mm512_slli_epi16(r, 3), _mm512_set1_epi16(static_cast<short>(0xF800)));
    g = _mm512_and_si512(_mm512_srli_epi16(g, 3), _mm512_set1_epi16(0x07E0));
    b = _mm512_srli_epi16(b, 8);
    return _mm512_or_si512(r, _mm512_or_si512(g, b));
}

// bMaskClear: index 255 leaves the target's pixel (a dense row's gaps); a run never holds it.
// bBlend: the colours blend onto the target by the palette's weights.
template <int nQuarters, bool bBlend, bool bMaskClear>
KX_WIDE_TARGET inline void WideRun(const SWidePalette& pal, uint16_t* pDst, const uint8_t* pSrc, int n)
{
    for (int i = 0; i < n; i += 32) {
        __mmask32 m = _bzhi_u32(~0u, static_cast<unsigned>(std::min(n - i, 32)));
        const __m256i idx = _mm256_maskz_loadu_epi8(m, pSrc + i);
        if constexpr (bMaskClear)
            m &= ~_mm256_cmpeq_epi8_mask(idx, _mm256_set1_epi8(static_cast<char>(kClearIndex)));
        __m512i c = WideLookup<nQuarters>(pal, idx);
        if constexpr (bBlend)
            c = Mix32(_mm512_maskz_loadu_epi16(m, pDst + i), c, pal.w, pal.iw);
        _mm512_mask_storeu_epi16(pDst + i, m, c);
    }
}

// DrawPalRuns' plain copy and blend, its runs and dense rows through the wide palette, at
// weight nWeight (256: a copy). With bKey the picture is keyed: false, and nothing drawn,
// when a colour it shows is magenta. The palette in its registers says at one look whether
// it holds magenta at all, which it seldom does.
// Walks its runs as Blit.cpp's DrawPalRuns does, not through one shared walker: a walker built
// for the plain target could not inline these wide runs, which made run-length frames 40 % slower.
template <int nQuarters, bool bBlend>
KX_WIDE_TARGET void DrawPalRunsWideRows(const SWidePalette& pal, uint16_t* pDst, ptrdiff_t nDstPitch,
                                        const SSourcePal& src, int sx, int sy, int w, int h);

template <bool bBlend>
KX_WIDE_TARGET void DrawPalRunsWideQuarters(const SWidePalette& pal, uint16_t* pDst, ptrdiff_t nDstPitch,
                                            const SSourcePal& src, int sx, int sy, int w, int h)
{
    // The used indices are listed in order: the last is the highest.
    switch (src.nUsed ? src.pUsed[src.nUsed - 1] / 64 : 0) {
    case 0: DrawPalRunsWideRows<1, bBlend>(pal, pDst, nDstPitch, src, sx, sy, w, h); break;
    case 1: DrawPalRunsWideRows<2, bBlend>(pal, pDst, nDstPitch, src, sx, sy, w, h); break;
    case 2: DrawPalRunsWideRows<3, bBlend>(pal, pDst, nDstPitch, src, sx, sy, w, h); break;
    default: DrawPalRunsWideRows<4, bBlend>(pal, pDst, nDstPitch, src, sx, sy, w, h); break;
    }
}

KX_WIDE_TARGET bool DrawPalRunsWide(const uint16_t* pPalette, bool bKey, int nWeight, uint16_t* pDst,
                                    ptrdiff_t nDstPitch, const SSourcePal& src, int sx, int sy, int w, int h)
{
    SWidePalette pal;
    LoadWidePalette(pal, pPalette);
    pal.w = _mm512_set1_epi16(static_cast<short>(nWeight));
    pal.iw = _mm512_set1_epi16(static_cast<short>(256 - nWeight));
    if (bKey) {
        const __m512i key = _mm512_set1_epi16(static_cast<short>(kKey));
        __mmask32 any = 0;
        for (int k = 0; k < 7; ++k)
            any |= _mm512_cmpeq_epi16_mask(pal.t[k], key);
        // Not the clear index's own entry: it never shows.
        any |= _mm512_cmpeq_epi16_mask(pal.t[7], key) & 0x7FFFFFFFu;
        if (any && std::any_of(src.pUsed, src.pUsed + src.nUsed, [pPalette](uint8_t c) { return pPalette[c] == kKey; }))
            return false;
    }
    if (nWeight == 256)
        DrawPalRunsWideQuarters<false>(pal, pDst, nDstPitch, src, sx, sy, w, h);
    else
        DrawPalRunsWideQuarters<true>(pal, pDst, nDstPitch, src, sx, sy, w, h);
    return true;
}

template <int nQuarters, bool bBlend>
KX_WIDE_TARGET void DrawPalRunsWideRows(const SWidePalette& pal, uint16_t* pDst, ptrdiff_t nDstPitch,
                                        const SSourcePal& src, int sx, int sy, int w, int h)
{
    const bool bWhole = sx == 0 && w == src.nWidth;
    for (int r = 0; r < h; ++r, pDst += nDstPitch) {
        if (src.pDenseRows && src.pDenseRows[sy + r].n) {
            const SDenseRow& row = src.pDenseRows[sy + r];
            const int a = std::max<int>(row.x0, sx);
            const int b = std::min<int>(row.x0 + row.n, sx + w);
            if (a < b)
                WideRun<nQuarters, bBlend, true>(pal, pDst + (a - sx), src.pDenseBytes + row.uOffset + (a - row.x0),
                                                 b - a);
            continue;
        }
        const uint8_t* p = src.pRuns + src.pRowStart[sy + r];
        const uint8_t* const pEnd = src.pRuns + src.pRowStart[sy + r + 1];
        if (bWhole) {
            uint16_t* d = pDst;
            while (p < pEnd) {
                d += p[0];
                const int n = p[1];
                WideRun<nQuarters, bBlend, false>(pal, d, p + 2, n);
                d += n;
                p += 2 + n;
            }
            continue;
        }
        int col = -sx;
        while (p < pEnd) {
            col += p[0];
            int n = p[1];
            const uint8_t* s = p + 2;
            p += 2 + n;
            if (col + n <= 0) {
                col += n;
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
                WideRun<nQuarters, bBlend, false>(pal, pDst + col, s, w - col);
                break;
            }
            WideRun<nQuarters, bBlend, false>(pal, pDst + col, s, n);
            col += n;
        }
    }
}

}  // namespace

int BlendRow(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight)
{
    return g_bAvx2 && !g_bTestPlainOnly ? BlendRowAvx2(pDst, pSrc, n, nWeight) : 0;
}

int BlendKeyRow(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight)
{
    return g_bAvx2 && !g_bTestPlainOnly ? BlendKeyRowAvx2(pDst, pSrc, n, nWeight) : 0;
}

int AlphaRow(uint16_t* pDst, const uint16_t* pSrc, const uint8_t* pAlpha, int n, int nWeight, bool bKey)
{
    if (!g_bAvx2 || g_bTestPlainOnly)
        return 0;
    const int i = AlphaRowAvx2(pDst, pSrc, pAlpha, n, nWeight, bKey);
    if (i == n || !g_bAvx512)
        return i;
    AlphaTailAvx512(pDst + i, pSrc + i, pAlpha + i, n - i, nWeight, bKey);
    return n;
}

bool DrawPalRuns(const uint16_t* pPalette, bool bKey, int nWeight, uint16_t* pDst, ptrdiff_t nDstPitch,
                 const SSourcePal& src, int sx, int sy, int w, int h)
{
    return g_bAvx512 && !g_bTestPlainOnly && DrawPalRunsWide(pPalette, bKey, nWeight, pDst, nDstPitch, src, sx, sy, w, h);
}

#else

int BlendRow(uint16_t*, const uint16_t*, int, int)
{
    return 0;
}

int BlendKeyRow(uint16_t*, const uint16_t*, int, int)
{
    return 0;
}

int AlphaRow(uint16_t*, const uint16_t*, const uint8_t*, int, int, bool)
{
    return 0;
}

bool DrawPalRuns(const uint16_t*, bool, int, uint16_t*, ptrdiff_t, const SSourcePal&, int, int, int, int)
{
    return false;
}

#endif

}  // namespace kx::blit::wide
