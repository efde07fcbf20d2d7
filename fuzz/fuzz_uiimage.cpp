// Interface pictures from arbitrary bytes: the same bytes named as a BMP, a TGA and a JPEG go
// through both picture caches, each picture is drawn with every flag, and every count given
// back must leave the caches and the file system empty.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "fuzz/FuzzCanvas.h"
#include "fuzz/FuzzMaxLen.h"
#include "tools/MemFileSystem.h"
#include "ui/ImageLoader.h"

namespace {

void Exercise(CImageCache* pCache, const char* szName, ICanvas* pCanvas)
{
    IBitmap* pBitmap = pCache->Load(szName);
    if (!pBitmap)
        return;
    const int w = pBitmap->GetWidth(), h = pBitmap->GetHeight();
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        __builtin_trap();
    if (pCache->Load(szName) != pBitmap || pCache->AddRef(pBitmap) != pBitmap)
        __builtin_trap();
    pBitmap->SetAlpha(128);
    for (int nFlags : {0, DRAW_ALPHA, DRAW_COLORKEY, DRAW_ALPHA_KEY}) {
        pBitmap->Draw(pCanvas, 0, 0, nFlags);
        pBitmap->DrawRect(pCanvas, -2, 3, w, h, w / 2, h / 3, nFlags);
    }
    for (int i = 0; i < 3; ++i)
        pCache->Release(pBitmap);
    if (pCache->GetRefCount(szName) != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    ICanvas* pCanvas = fuzz::Canvas("corvane_fuzz_uiimage.log");
    tools::MemFileSystem fs;
    const std::vector<uint8_t> bytes(data, data + size);
    const char* const names[] = {"Pic\\f.bmp", "Pic\\f.tga", "Pic\\f.jpg"};
    for (const char* szName : names)
        fs.Add(szName, bytes);
    g_pFileSystem[FS_UI] = &fs;
    for (const char* szName : names) {
        Exercise(CImageLoader::Get(), szName, pCanvas);
        Exercise(CImageLoaderEx::Get(), szName, pCanvas);
    }
    g_pFileSystem[FS_UI] = nullptr;
    if (CImageLoader::Get()->GetEntryCount() != 0 || CImageLoaderEx::Get()->GetEntryCount() != 0 ||
        fs.GetOpenCount() != 0)
        __builtin_trap();
    return 0;
}
