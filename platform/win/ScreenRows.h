// Inside the platform layer (and its tests): the screen's RGB565 rows written straight into a
// 32-bit window surface or streaming texture, so a present is one pass over the picture.
#pragma once
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace Platform {

// The 32-bit layouts the rows can be written in: 0xAARRGGBB or 0xAABBGGRR, alpha opaque.
enum class EScreenLayout { Xrgb, Xbgr };

// Each channel widens exactly as SDL's own RGB565 blit widens it (so the window shows the very
// colours it showed when SDL converted the picture): 5 bits to floor(v * 255 / 31), the 6 green
// bits to 4g + g / 24. Pitches in bytes.
void ExpandScreenRows(const uint16_t* pSrc, int nSrcPitchBytes, void* pDst, int nDstPitchBytes, int nWidth,
                      int nHeight, EScreenLayout eLayout);

// Only the given areas (cut to nWidth x nHeight), each written at the same place in pDst.
void ExpandScreenRects(const uint16_t* pSrc, int nSrcPitchBytes, void* pDst, int nDstPitchBytes, int nWidth,
                       int nHeight, const RECT* pRects, int nRects, EScreenLayout eLayout);

// Tests only: true runs the plain loops the machine's wider registers would otherwise replace.
extern bool g_bTestScreenRowsPlain;

}  // namespace Platform
