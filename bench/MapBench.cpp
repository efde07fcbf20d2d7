// One frame of the map: a 6144 x 3072 map with its JPEG ground and about a hundred decorations
// (a third on the ground layer, the rest in the middle layer), the view moving one pixel a frame,
// drawn into a 1024 x 600 screen as the frame loop draws it.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/MapItem.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tools/GroundWriter.h"
#include "tools/MapWriter.h"
#include "tools/MemFileSystem.h"

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr int MAP_W = 6144;
constexpr int MAP_H = 3072;
constexpr int ITEMS = 100;
constexpr int PIECE_KINDS = 6;
constexpr int DECO_W = 96;
constexpr int DECO_H = 80;
constexpr int SWEEP = 512;  // the view goes back and forth over this many pixels

// A decoration: a colour-keyed picture anchored at its foot.
class CBenchDeco : public CMapItem {
public:
    CBenchDeco(IBitmap* pBitmap, int32_t lLayer) : m_pBitmap(pBitmap) { m_lLayerValue = lLayer; }
    void Release() override {}
    void SetLoc(const POINT& ptTile) override { SetLocWithFootprint(ptTile, POINT{0, 0}, POINT{0, 0}); }
    void Draw(ICanvas* pCanvas, const POINT& pt, int32_t lFlags) override
    {
        m_pBitmap->Draw(pCanvas, pt.x - DECO_W / 2, pt.y - DECO_H, lFlags);
    }
    RECT& GetRect(RECT& rc) override { return rc = RECT{-DECO_W / 2, -DECO_H, DECO_W / 2, 0}; }

private:
    IBitmap* m_pBitmap;
};

std::vector<uint8_t> PiecePixels(int nSeed)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(tools::GROUND_PIECE_WIDTH) * tools::GROUND_PIECE_HEIGHT * 3);
    for (int y = 0; y < tools::GROUND_PIECE_HEIGHT; ++y)
        for (int x = 0; x < tools::GROUND_PIECE_WIDTH; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * tools::GROUND_PIECE_WIDTH + x) * 3];
            p[0] = static_cast<uint8_t>(40 + x / 4 + nSeed * 20);
            p[1] = static_cast<uint8_t>(60 + y / 3 + ((x ^ y) & 15));
            p[2] = static_cast<uint8_t>(30 + nSeed * 30);
        }
    return rgb;
}

struct SMapSetup {
    SMapSetup()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_map.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        g_GlobalSetting.m_lWidth = SCREEN_W;
        g_GlobalSetting.m_lHeight = SCREEN_H;
        pScreenBitmap = g_pCanvasMgr->CreateIBitmap();
        pScreenBitmap->Create(SCREEN_W, SCREEN_H);
        pScreen = g_pCanvasMgr->CreateICanvas();
        pScreen->SetTarget(pScreenBitmap);

        // A few pieces repeated over the grid, as painted maps reuse their tiles.
        const int nColumns = tools::GroundColumns(MAP_W), nRows = tools::GroundRows(MAP_H);
        std::vector<uint16_t> numbers;
        for (int i = 0; i < nColumns * nRows; ++i)
            numbers.push_back(static_cast<uint16_t>((i * 7 + i / nColumns) % PIECE_KINDS));
        for (int n = 0; n < PIECE_KINDS; ++n)
            fs.Add(tools::GroundPieceName("Bench", n), tools::WriteGroundPiece(PiecePixels(n)));
        fs.Add(tools::GroundIndexName("Bench"),
               tools::WriteGroundIndex(static_cast<uint16_t>(nColumns), static_cast<uint16_t>(nRows), numbers));
        fs.Add("Bench.map", tools::MapWriter(MAP_W, MAP_H, "Bench").Write());
        g_pFileSystem[FS_AREA] = &fs;

        pDeco = g_pCanvasMgr->CreateIBitmap();
        pDeco->Create(DECO_W, DECO_H);
        pDeco->Fill(COLOR_KEY_MAGENTA, nullptr);
        const RECT rcBody{DECO_W / 4, 0, DECO_W * 3 / 4, DECO_H};
        pDeco->Fill(0x4A69, &rcBody);

        SMapLoadInfo info{"Bench.map", "Bench.mai", 0, RECT{0, 0, SCREEN_W, SCREEN_H}};
        bLoaded = mgr.LoadMap(info);
        if (!bLoaded)
            return;
        // A loose grid over what the view crosses, so every frame shows most of them.
        for (int i = 0; i < ITEMS; ++i) {
            const POINT ptWorld{64 + (i % 20) * 76, 96 + (i / 20) * 110};
            CBenchDeco& deco = decos.emplace_back(pDeco, i % 3 == 0 ? 5 : 100);
            mgr.AddItem(mgr.WorldToTile(ptWorld), &deco);
        }
        mgr.Draw(pScreen);  // decodes the first pieces
    }
    ~SMapSetup()
    {
        for (CBenchDeco& deco : decos)
            mgr.RemoveItem(deco.GetTile(), &deco);
        mgr.UnloadMap();
        pDeco->Release();
        pScreen->Release();
        pScreenBitmap->Release();
        pEngine->Release();
        ClearEngineGlobals();
        g_pFileSystem[FS_AREA] = nullptr;
    }

    IKxEngine* pEngine = nullptr;
    IBitmap* pScreenBitmap = nullptr;
    ICanvas* pScreen = nullptr;
    IBitmap* pDeco = nullptr;
    tools::MemFileSystem fs;
    std::deque<CBenchDeco> decos;
    CMapMgr mgr;
    bool bLoaded = false;
};

void BM_MapDraw_FullScreen(benchmark::State& state)
{
    SMapSetup setup;
    if (!setup.bLoaded) {
        state.SkipWithError("the map did not load");
        return;
    }
    int dx = 1;
    for (auto _ : state) {
        // One pixel a frame, turning at either end of the sweep.
        const LONG x = setup.mgr.GetViewRect().left;
        if ((dx > 0 && x >= SWEEP) || (dx < 0 && x <= 0))
            dx = -dx;
        setup.mgr.MoveView(dx, 0);
        setup.pScreen->Fill(0, nullptr);
        setup.mgr.Draw(setup.pScreen);
        setup.mgr.DrawTopLayer(setup.pScreen);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(setup.mgr.GetMiddleList().size() + setup.mgr.GetLowList().size()) +
                   " items in view");
}
BENCHMARK(BM_MapDraw_FullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
