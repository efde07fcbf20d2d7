// A sprite frame a creature part draws each frame: one 64 x 96 paletted frame, through a
// hue-shifted palette, onto a screen-sized canvas, as the game's sprite draws it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchFigure.h"
#include "common/EngineGlobals.h"
#include "display/Ani.h"
#include "display/Palette.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"

namespace {

// Generates one paletted figure, stores it as an ani file in memory, loads it back and times
// drawing it through a shifted palette. SSpriteSetup owns the engine, canvas, sprite and palette
// for one run, and its destructor takes them down so that the next run can build its own. The
// benchmark runs once per frame encoding.
constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr int FRAME_W = 64;
constexpr int FRAME_H = 96;
constexpr int COLORS = 64;

tools::SpriteFrame Figure()
{
    return bench::EllipseFigure(FRAME_W, FRAME_H, 0, COLORS);
}

struct SSpriteSetup {
    explicit SSpriteSetup(tools::FrameEncoding eEncoding)
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_sprite.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(SCREEN_W, SCREEN_H);
        pCanvas->SetTarget(pScreen);
        pCanvas->Fill(0x0841, nullptr);

        std::vector<uint16_t> colors(COLORS);
        // With 64 colours each bit field covers its full range: i = 0 gives 0x001F and i = 63
        // gives 31 << 11 | 63 << 5 | 0 = 0xFFE0.
        for (int i = 0; i < COLORS; ++i)
            colors[i] = static_cast<uint16_t>((i / 2) << 11 | i << 5 | (31 - i / 2));
        fs.Add("1.mfp", tools::WriteAniFile({Figure()}, colors.data(), COLORS, eEncoding));
        // Loaded means that frame 0 can be fetched too; the palette is filled only then, as its
        // colours come from the sprite.
        bLoaded = ani.Load(&fs, "1.mfp", 200001, 0) && ani.GetFrame(0);
        if (bLoaded) {
            palette.SetColors(ani.GetPalette(), PALETTE_SIZE);
            palette.ShiftHSL(10, 120, 20, false, CColor16(0xFF0000), 360);
        }
    }
    ~SSpriteSetup()
    {
        ani.Load(nullptr, nullptr, 0, 0);  // frames go before the engine
        // Canvas and screen are released before the engine whose manager made them, and the
        // globals are cleared last.
        pCanvas->Release();
        pScreen->Release();
        pEngine->Release();
        ClearEngineGlobals();
    }

    IKxEngine* pEngine = nullptr;
    ICanvas* pCanvas = nullptr;
    IBitmap* pScreen = nullptr;
    tools::MemFileSystem fs;
    CAni ani;
    CPalette palette;
    bool bLoaded = false;
};

void BM_DrawSpriteFrame(benchmark::State& state)
{
    const auto eEncoding = static_cast<tools::FrameEncoding>(state.range(0));
    SSpriteSetup setup(eEncoding);
    if (!setup.bLoaded) {
        state.SkipWithError("the sprite did not load");
        return;
    }
    // Points into setup's palette, so setup has to outlive the loop.
    const CColor16* pShifted = setup.palette.GetPalette(0);
    int x = 0;
    for (auto _ : state) {
        // Walk across the screen so the frame is not always on the same cache lines.
        setup.ani.Draw(setup.pCanvas, 100 + x, 250, 0, DRAW_COLORKEY, pShifted, 0);
        // The x passed runs from 100 to 899, and 899 + 64 = 963 is still under 1024. As 7 and 800
        // share no factor, all 800 positions come up before one repeats.
        x = (x + 7) % 800;
        benchmark::ClobberMemory();
    }
    // Items are pixels of the frame's full rectangle, 64 * 96 = 6144 a draw.
    state.SetItemsProcessed(state.iterations() * FRAME_W * FRAME_H);
    state.SetLabel(eEncoding == tools::FrameEncoding::Raw ? "raw" : "run-length");
}
BENCHMARK(BM_DrawSpriteFrame)->Arg(static_cast<int>(tools::FrameEncoding::RunLength))
    ->Arg(static_cast<int>(tools::FrameEncoding::Raw));

}  // namespace

BENCHMARK_MAIN();
