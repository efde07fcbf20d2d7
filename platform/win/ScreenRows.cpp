// Sixteen-bit lane maths, eight pixels a step in SSE2 (every x86-64 has it) or sixteen in AVX2
// where the machine has it, whatever the build's optimisation: r * 1053 >> 7 is
// floor(r * 255 / 31) for every 5-bit r, and g * 43 >> 10 is g / 24 for every 6-bit g.
#include "platform/win/ScreenRows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace Platform {

namespace {

inline uint32_t ExpandPixel(uint16_t c, bool bBgr)
{
    const uint32_t r = ((c >> 11) * 1053u) >> 7;
    const uint32_t g6 = (c >> 5) & 63u;
    const uint32_t g = (g6 << 2) + ((g6 * 43u) >> 10);
    const uint32_t b = ((c & 31u) * 1053u) >> 7;
    return 0xFF000000u | (bBgr ? b << 16 | r : r << 16 | b) | g << 8;
}

void ExpandRowPlain(const uint16_t* pSrc, uint32_t* pDst, int nWidth, bool bBgr)
{
    for (int x = 0; x < nWidth; ++x)
        pDst[x] = ExpandPixel(pSrc[x], bBgr);
}

#if defined(__x86_64__) && defined(__GNUC__)

void ExpandRowSse2(const uint16_t* pSrc, uint32_t* pDst, int nWidth, bool bBgr)
{
    const __m128i k1053 = _mm_set1_epi16(1053), k43 = _mm_set1_epi16(43);
    const __m128i k63 = _mm_set1_epi16(63), k31 = _mm_set1_epi16(31);
    const __m128i kOpaque = _mm_set1_epi16(static_cast<short>(0xFF00));
    int x = 0;
    for (; x + 8 <= nWidth; x += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x));
        const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(c, 11), k1053), 7);
        const __m128i g6 = _mm_and_si128(_mm_srli_epi16(c, 5), k63);
        const __m128i g = _mm_add_epi16(_mm_slli_epi16(g6, 2), _mm_srli_epi16(_mm_mullo_epi16(g6, k43), 10));
        const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(c, k31), k1053), 7);
        const __m128i lo = _mm_or_si128(_mm_slli_epi16(g, 8), bBgr ? r : b);
        const __m128i hi = _mm_or_si128(kOpaque, bBgr ? b : r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x), _mm_unpacklo_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x + 4), _mm_unpackhi_epi16(lo, hi));
    }
    ExpandRowPlain(pSrc + x, pDst + x, nWidth - x, bBgr);
}

// Sixteen pixels widened into two 256-bit halves of 0xAARRGGBB (or 0xAABBGGRR).
__attribute__((target("avx2"))) inline void Expand16(__m256i c, bool bBgr, __m256i& out0, __m256i& out1)
{
    const __m256i k1053 = _mm256_set1_epi16(1053), k43 = _mm256_set1_epi16(43);
    const __m256i k63 = _mm256_set1_epi16(63), k31 = _mm256_set1_epi16(31);
    const __m256i kOpaque = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i r = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(c, 11), k1053), 7);
    const __m256i g6 = _mm256_and_si256(_mm256_srli_epi16(c, 5), k63);
    const __m256i g = _mm256_add_epi16(_mm256_slli_epi16(g6, 2), _mm256_srli_epi16(_mm256_mullo_epi16(g6, k43), 10));
    const __m256i b = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(c, k31), k1053), 7);
    const __m256i lo = _mm256_or_si256(_mm256_slli_epi16(g, 8), bBgr ? r : b);
    const __m256i hi = _mm256_or_si256(kOpaque, bBgr ? b : r);
    // The unpacks work within each 128-bit half: pixels 0-3 and 8-11, then 4-7 and 12-15.
    const __m256i p0 = _mm256_unpacklo_epi16(lo, hi), p1 = _mm256_unpackhi_epi16(lo, hi);
    out0 = _mm256_permute2x128_si256(p0, p1, 0x20);
    out1 = _mm256_permute2x128_si256(p0, p1, 0x31);
}

// The window's pixels are written and not read again in the frame: streamed past the caches
// from the row's first 32-byte boundary on, they cost no read of the lines they replace and
// leave the caches to the next frame's drawing.
__attribute__((target("avx2"))) void ExpandRowAvx2(const uint16_t* pSrc, uint32_t* pDst, int nWidth, bool bBgr)
{
    int x = 0;
    while (x < nWidth && (reinterpret_cast<uintptr_t>(pDst + x) & 31) != 0) {
        ExpandRowPlain(pSrc + x, pDst + x, 1, bBgr);
        ++x;
    }
    for (; x + 16 <= nWidth; x += 16) {
        __m256i out0, out1;
        Expand16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pSrc + x)), bBgr, out0, out1);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(pDst + x), out0);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(pDst + x + 8), out1);
    }
    ExpandRowSse2(pSrc + x, pDst + x, nWidth - x, bBgr);
}

#endif

}  // namespace

bool g_bTestScreenRowsPlain = false;

void ExpandScreenRects(const uint16_t* pSrc, int nSrcPitchBytes, void* pDst, int nDstPitchBytes, int nWidth,
                       int nHeight, const RECT* pRects, int nRects, EScreenLayout eLayout)
{
    const bool bBgr = eLayout == EScreenLayout::Xbgr;
    auto pfnRow = ExpandRowPlain;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool s_bAvx2 = __builtin_cpu_supports("avx2");
    if (!g_bTestScreenRowsPlain)
        pfnRow = s_bAvx2 ? ExpandRowAvx2 : ExpandRowSse2;
#endif
    const auto* pIn = reinterpret_cast<const unsigned char*>(pSrc);
    auto* pOut = static_cast<unsigned char*>(pDst);
    for (int i = 0; i < nRects; ++i) {
        const int l = std::max<int>(pRects[i].left, 0), t = std::max<int>(pRects[i].top, 0);
        const int r = std::min<int>(pRects[i].right, nWidth), b = std::min<int>(pRects[i].bottom, nHeight);
        for (int y = t; y < b && l < r; ++y) {
            pfnRow(reinterpret_cast<const uint16_t*>(pIn + static_cast<ptrdiff_t>(y) * nSrcPitchBytes) + l,
                   reinterpret_cast<uint32_t*>(pOut + static_cast<ptrdiff_t>(y) * nDstPitchBytes) + l, r - l, bBgr);
        }
    }
#if defined(__x86_64__) && defined(__GNUC__)
    // Whoever reads the window next sees the streamed rows whole; once, as a fence waits for
    // every row streamed before it.
    if (pfnRow == ExpandRowAvx2)
        _mm_sfence();
#endif
}

void ExpandScreenRows(const uint16_t* pSrc, int nSrcPitchBytes, void* pDst, int nDstPitchBytes, int nWidth,
                      int nHeight, EScreenLayout eLayout)
{
    const RECT rcAll{0, 0, nWidth, nHeight};
    ExpandScreenRects(pSrc, nSrcPitchBytes, pDst, nDstPitchBytes, nWidth, nHeight, &rcAll, 1, eLayout);
}

}  // namespace Platform
