#include "map/MapMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/Log.h"

CMapMgr* g_pMapMgr = new CMapMgr;

namespace {

uint16_t Rgb565(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// With no map to show, the screen shows a test card: colour bars, a grey ramp, an isometric
// grid and the frame's edges, so drawing and presenting can be checked by eye.
void DrawTestCard(ICanvas* pCanvas)
{
    const int w = pCanvas->GetWidth();
    const int h = pCanvas->GetHeight();
    const uint16_t bars[] = {Rgb565(255, 255, 255), Rgb565(255, 255, 0), Rgb565(0, 255, 255), Rgb565(0, 255, 0),
                             Rgb565(255, 0, 255), Rgb565(255, 0, 0), Rgb565(0, 0, 255)};
    const int nBars = static_cast<int>(sizeof(bars) / sizeof(bars[0]));
    for (int i = 0; i < nBars; ++i) {
        RECT rc{i * w / nBars, 0, (i + 1) * w / nBars, h / 3};
        pCanvas->FillRect(&rc, bars[i], DRAW_MODE_OPAQUE, 255);
    }
    for (int i = 0; i < 32; ++i) {
        int v = i * 255 / 31;
        RECT rc{i * w / 32, h / 3, (i + 1) * w / 32, h / 3 + 40};
        pCanvas->FillRect(&rc, Rgb565(v, v, v), DRAW_MODE_OPAQUE, 255);
    }
    const uint16_t grid = Rgb565(60, 140, 60);
    for (int x = -h; x < w + h; x += 64) {
        pCanvas->DrawLine(POINT{x, h / 3 + 40}, POINT{x + 2 * (h - h / 3 - 40), h}, grid, DRAW_MODE_OPAQUE, 255);
        pCanvas->DrawLine(POINT{x, h}, POINT{x + 2 * (h - h / 3 - 40), h / 3 + 40}, grid, DRAW_MODE_OPAQUE, 255);
    }
    RECT rcBox{w / 2 - 160, h / 2 + 60, w / 2 + 160, h / 2 + 130};
    pCanvas->FillRect(&rcBox, Rgb565(0, 0, 0), DRAW_MODE_BLEND, 160);
    pCanvas->DrawText(w / 2 - 28, h / 2 + 80, "CORVANE", Rgb565(240, 200, 90));
    pCanvas->DrawText(w / 2 - 140, h / 2 + 100, "no map loaded: this is the test card", Rgb565(255, 255, 255));
    const uint16_t edge = Rgb565(255, 0, 0);
    pCanvas->DrawLine(POINT{0, 0}, POINT{w - 1, 0}, edge, DRAW_MODE_OPAQUE, 255);
    pCanvas->DrawLine(POINT{0, h - 1}, POINT{w - 1, h - 1}, edge, DRAW_MODE_OPAQUE, 255);
    pCanvas->DrawLine(POINT{0, 0}, POINT{0, h - 1}, edge, DRAW_MODE_OPAQUE, 255);
    pCanvas->DrawLine(POINT{w - 1, 0}, POINT{w - 1, h - 1}, edge, DRAW_MODE_OPAQUE, 255);
}

}  // namespace

bool CMapMgr::Init()
{
    KX_LOG("[CMapMgr] Create...");
    KX_LOG("[CMapMgr] Over");
    return true;
}

void CMapMgr::Draw(ICanvas* pCanvas)
{
    if (pCanvas)
        DrawTestCard(pCanvas);
}

void CMapMgr::DrawTopLayer(ICanvas*) {}
