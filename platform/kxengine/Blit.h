// Inside the engine: the hot drawing loops. Everything the canvases and bitmaps draw goes
// through these few calls; each clips to the target's clip rectangle before it touches a pixel,
// picks its row loop once, and never branches on the flags per pixel.
//
// Blending: an alpha a of 0..255 is widened to A = a + (a >> 7), 0..256, so 0 keeps the old
// pixel and 255 gives the new one exactly. Each 5- or 6-bit channel becomes
//     (src * A + dst * (256 - A)) >> 8
// Per-pixel alpha (alpha bitmaps) is first scaled by the constant alpha: (p * Aconst) >> 8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Canvas.h"
#include "platform/kxengine/TextRender.h"

namespace kx::blit {

// Where a row of a keyed picture shows anything: [nBegin, nEnd) holds every pixel that is not
// magenta; empty when nBegin == nEnd. A row of few solid runs also lists them (nRuns of them
// from nFirstRun on), so a draw copies them whole as a run-length picture would, with no test
// per pixel; a row of many (a dither) has nRuns 0 and is walked with the key's test.
struct SKeySpan {
    uint16_t nBegin;
    uint16_t nEnd;
    uint16_t nRuns;
    uint32_t nFirstRun;
};

// A stretch of a row with no magenta in it: [nBegin, nBegin + nLength).
struct SKeyRun {
    uint16_t nBegin;
    uint16_t nLength;
};

// A 16-bit source, with an optional alpha plane of the same layout (pitch in pixels).
struct SSource565 {
    const uint16_t* pPixels;
    const uint8_t* pAlpha;  // null: opaque
    int nWidth;
    int nHeight;
    int nPitch;
    // One per row when known (no alpha plane): a keyed draw then walks only these stretches,
    // or copies the runs they list.
    const SKeySpan* pKeySpans;
    const SKeyRun* pKeyRuns;
};

// Each row's stretch between its first and last pixel that is not magenta, and its solid runs
// when they are few; none at all when the picture is too wide for the spans to hold.
void FindKeySpans(const uint16_t* pPixels, int nWidth, int nHeight, int nPitch, std::vector<SKeySpan>& vSpans,
                  std::vector<SKeyRun>& vRuns);

// A run-length row of many short runs (a dithered shadow or glow) kept once more as raw
// indices from its first solid pixel to its last, index 255 between the runs: n 0 when the
// row is only its runs.
struct SDenseRow {
    uint32_t uOffset;  // into the dense bytes
    uint16_t x0;
    uint16_t n;
};

// An 8-bit paletted source: raw indices, or run-length rows (see FrameImage.h) where
// pRuns + pRowStart[y] .. pRuns + pRowStart[y + 1] are the runs of row y, already checked,
// and holding no index 255.
struct SSourcePal {
    const uint8_t* pIndices;  // raw rows, or null for run-length
    const uint8_t* pRuns;
    const uint32_t* pRowStart;
    int nWidth;
    int nHeight;
    int nPitch;
    // Run-length only: one per row, or null when no row is dense.
    const SDenseRow* pDenseRows;
    const uint8_t* pDenseBytes;
    // The indices the picture shows, each once, or null when not known: a keyed draw then
    // looks for magenta among these alone, not through the whole palette.
    const uint8_t* pUsed;
    int nUsed;
};

// The distinct indices a paletted picture shows, index 255 left out.
void ListUsedIndices(const uint8_t* pIndices, size_t nIndices, const uint8_t* pRuns, size_t nRuns,
                     std::vector<uint8_t>& vUsed);

// The dense twins of run-length rows, where drawing the raw stretch beats walking the runs.
void MakeDenseRows(const uint8_t* pRuns, const uint32_t* pRowStart, int nHeight, std::vector<SDenseRow>& vRows,
                   std::vector<uint8_t>& vBytes);

// 0..255 to the 0..256 weight of the blend.
inline int WidenAlpha(int nAlpha)
{
    nAlpha = nAlpha < 0 ? 0 : (nAlpha > 255 ? 255 : nAlpha);
    return nAlpha + (nAlpha >> 7);
}

uint16_t BlendPixel(uint16_t wDst, uint16_t wSrc, int nWeight);

// Clips the destination rectangle (x, y, w, h) read from (sx, sy) of a source of nSrcW x nSrcH
// against the source and the clip; false when nothing is left.
bool ClipBlit(const RECT& rcClip, int nSrcW, int nSrcH, int& x, int& y, int& w, int& h, int& sx, int& sy);

// Draw flags: (flags & 3) blends by nAlpha, (flags & 4) keys out magenta.
void DrawImage(const SPixelTarget& target, int x, int y, int w, int h, const SSource565& src, int sx, int sy,
               int nFlags, int nAlpha);
// Index 255 is always transparent; with flag 4 so is every index whose colour is magenta.
void DrawPal(const SPixelTarget& target, int x, int y, int w, int h, const SSourcePal& src, int sx, int sy,
             const uint16_t* pPalette, int nFlags, int nAlpha);

// Modes: 0 opaque, 3 blended by nAlpha (others draw opaque).
void FillRect(const SPixelTarget& target, const RECT& rc, uint16_t wColor, int nMode, int nAlpha);
void PutPixel(const SPixelTarget& target, int x, int y, uint16_t wColor, int nMode, int nAlpha);
// Opaque runs, each moved by (dx, dy); a run of w 0 or less draws nothing.
void FillSpans(const SPixelTarget& target, const SCanvasSpan* pSpans, int nCount, int dx, int dy, uint16_t wColor);
// Both ends drawn.
void DrawLine(const SPixelTarget& target, int x0, int y0, int x1, int y1, uint16_t wColor, int nMode, int nAlpha);

// The row loops themselves, for the blitters above and the benchmarks.
void CopyRow(uint16_t* pDst, const uint16_t* pSrc, int n);
void KeyRow(uint16_t* pDst, const uint16_t* pSrc, int n);
void BlendRow(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight);
void BlendKeyRow(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight);
void AlphaRow(uint16_t* pDst, const uint16_t* pSrc, const uint8_t* pAlpha, int n, int nWeight, bool bKey);
void FillRow(uint16_t* pDst, int n, uint16_t wColor);
void FillBlendRow(uint16_t* pDst, int n, uint16_t wColor, int nWeight);
void PalRow(uint16_t* pDst, const uint8_t* pSrc, int n, const uint16_t* pPalette);
// As PalRow, eight pixels merged at once whatever mix of clear and solid they hold.
void PalMaskRow(uint16_t* pDst, const uint8_t* pSrc, int n, const uint16_t* pPalette);

}  // namespace kx::blit
