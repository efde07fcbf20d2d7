// Ground piece indexes (and one piece) from arbitrary bytes: a map of up to 6 x 6 pieces loads
// the index, then draws the ground at both ends of the map, so every cell the index names is
// looked up and piece 0 goes through the decoder.
//
// Input: byte 0 the map width (low 3 bits) and height (next 3 bits) in pieces, bytes 1-2 the
// index length L (u16), then L bytes of index; whatever follows is the piece file 0000.jpg.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "map/MapGround.h"
#include "platform/kxengine/CanvasMgr.h"
#include "tools/MemFileSystem.h"

namespace {

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

struct SScreen {
    kx::CCanvasMgr mgr{nullptr};
    ICanvas* pCanvas = nullptr;
    IBitmap* pTarget = nullptr;

    SScreen()
    {
        pCanvas = mgr.CreateICanvas();
        pTarget = mgr.CreateIBitmap();
        if (!pCanvas || !pTarget || !pTarget->Create(SCREEN_W, SCREEN_H))
            __builtin_trap();
        pCanvas->SetTarget(pTarget);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 20))
        return 0;
    static SScreen screen;
    g_pCanvasMgr = &screen.mgr;

    const int nColumns = 1 + (data[0] & 7) % 6;
    const int nRows = 1 + (data[0] >> 3 & 7) % 6;
    const size_t nIndex = std::min<size_t>(data[1] | data[2] << 8, size - 3);
    tools::MemFileSystem fs;
    fs.Add("Mai\\F.mai", std::vector<uint8_t>(data + 3, data + 3 + nIndex));
    if (3 + nIndex < size)
        fs.Add("Grd\\F\\0000.jpg", std::vector<uint8_t>(data + 3 + nIndex, data + size));
    g_pFileSystem[FS_AREA] = &fs;

    // Maps narrower than the screen start at a negative origin, as the map view places them.
    const int w = nColumns * 400 - 17, h = nRows * 300 - 11;
    const int x = std::min(0, w - SCREEN_W), y = std::min(0, h - SCREEN_H);
    CMapGround ground;
    IFileObject* pIndex = fs.GetFile("Mai\\F.mai");
    const bool bLoaded = ground.Load(w, h, RECT{x, y, x + SCREEN_W, y + SCREEN_H}, "Grd\\F\\", pIndex);
    pIndex->Release();
    if (bLoaded) {
        if (ground.GetColumns() != nColumns || ground.GetRows() != nRows)
            __builtin_trap();
        ground.Draw(screen.pCanvas);
        ground.MoveView(w, h);
        ground.Draw(screen.pCanvas);
        const RECT& rc = ground.GetViewRect();
        if (rc.right - rc.left != SCREEN_W || rc.bottom - rc.top != SCREEN_H)
            __builtin_trap();
    }
    ground.Unload();
    g_pFileSystem[FS_AREA] = nullptr;
    return 0;
}
