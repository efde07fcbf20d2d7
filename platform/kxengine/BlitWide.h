// Inside the engine: the wide twins of Blit.cpp's hottest rows, for the machines that have the
// vectors, whatever the build targets; elsewhere they do nothing and the plain loops draw.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/kxengine/Blit.h"

namespace kx::blit::wide {

// Tests set it to make every twin below answer "nothing done", and the BMP reader take its rows
// without the vectors, so the plain loops that machines without them use run here too; false in
// the game.
extern bool g_bTestPlainOnly;

// The blends of Blit.h's rows, sixteen pixels a step: each returns how many it did, a multiple
// of sixteen (0 without AVX2), and leaves the row's last pixels to the caller; AlphaRow does
// those too, in one masked step, where the machine has AVX-512.
int BlendRow(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight);
int BlendKeyRow(uint16_t* pDst, const uint16_t* pSrc, int n, int nWeight);
int AlphaRow(uint16_t* pDst, const uint16_t* pSrc, const uint8_t* pAlpha, int n, int nWeight, bool bKey);

// A run-length paletted draw, clipped already, at weight nWeight (256: a copy), keyed or not:
// false, and nothing drawn, without AVX-512 or when a keyed picture shows magenta.
bool DrawPalRuns(const uint16_t* pPalette, bool bKey, int nWeight, uint16_t* pDst, ptrdiff_t nDstPitch,
                 const SSourcePal& src, int sx, int sy, int w, int h);

}  // namespace kx::blit::wide
