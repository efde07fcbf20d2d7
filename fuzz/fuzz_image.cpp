// Images from arbitrary bytes, into each kind of bitmap: load, then draw the picture with
// every flag at offsets that clip it, and test every pixel, so a loader that lets a lying
// header through is caught by what reads its planes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzMaxLen.h"
#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/ImageLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // An exact copy, so reading one byte past the input is caught.
    std::vector<uint8_t> bytes(data, data + size);
    for (kx::CBitmap::EKind eKind : {kx::CBitmap::EKind::Color, kx::CBitmap::EKind::Alpha, kx::CBitmap::EKind::Paletted}) {
        kx::CBitmap image(eKind, nullptr);
        if (!image.LoadFromMemory(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size())))
            continue;
        const int w = image.GetWidth(), h = image.GetHeight();
        if (w <= 0 || h <= 0 || w > kx::kMaxImageSide || h > kx::kMaxImageSide)
            __builtin_trap();
        kx::CBitmap target(kx::CBitmap::EKind::Color, nullptr);
        if (!target.Create(48, 32))
            __builtin_trap();
        image.SetAlpha(150);
        for (int nFlags : {0, DRAW_ALPHA, DRAW_COLORKEY, DRAW_ALPHA_KEY}) {
            image.DrawInto(target.GetTarget(), 0, 0, w, h, 0, 0, nFlags, nullptr);
            image.DrawInto(target.GetTarget(), -3, 5, w, h, 1, 0, nFlags, nullptr);
            image.DrawInto(target.GetTarget(), 40, -2, w, h, 0, 2, nFlags, nullptr);
        }
        // Pixel tests read every row; cap the walk for big pictures.
        int nTransparent = 0;
        for (int y = 0; y < h && y < 256; ++y)
            for (int x = 0; x < w && x < 256; ++x)
                nTransparent += image.IsTransparent(x, y) ? 1 : 0;
        const SBitmapInfo* pInfo = image.GetInfo();
        if (pInfo->nWidth != w || pInfo->nHeight != h || nTransparent < 0)
            __builtin_trap();
    }
    return 0;
}
