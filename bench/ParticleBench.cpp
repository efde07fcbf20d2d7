// Particles on a 1024 x 600 screen: two body parts of 64 x 96, each with a full emitter of about
// 500 sparks that fade as they rise, stepped, spawned and drawn as the creature views draw them
// each frame; beside it the same frames drawn plainly, and the sampling of one 64 x 96 frame.
// Then how the cost grows with the count: 1 to 16 such bodies, each with its full emitter.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchFigure.h"
#include "bench/BenchMap.h"
#include "bench/BenchScratch.h"

#include "common/Color16.h"
#include "common/EngineGlobals.h"
#include "display/Ani.h"
#include "display/AniGroup.h"
#include "display/Particle.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ResTable.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"

namespace {

using bench::WriteFile;

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr int FRAME_W = 64;
constexpr int FRAME_H = 96;
constexpr int COLORS = 64;
constexpr int32_t SPARK = 1;
// A spark lives 31 draws: 16 a draw keeps an emitter at about 500.
constexpr int32_t SPAWN_PER_DRAW = 16;
// Forty draws outlast the 31 a spark lives, so by the end deaths balance births and each emitter
// holds a steady 31 x 16 = 496 or so. With fewer, the timed loop would start on a population that
// is still growing.
constexpr int WARM_UP_DRAWS = 40;

tools::SpriteFrame Figure()
{
    return bench::EllipseFigure(FRAME_W, FRAME_H, 2, COLORS);
}

// Four 8 x 8 frames of a round spark.
std::vector<tools::SpriteFrame> Spark()
{
    std::vector<tools::SpriteFrame> frames;
    for (int i = 0; i < 4; ++i) {
        tools::SpriteFrame f;
        f.nWidth = f.nHeight = 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Squared distance from the frame's centre in half-pixels: the centre lies between
                // pixels 3 and 4, so 2 * x - 7 runs over the odd numbers from -7 to 7. The limit
                // shrinks by 8 a frame (49, 41, 33, 25), which leaves 32, 32, 24 and 16 lit
                // pixels.
                const int d = (2 * x - 7) * (2 * x - 7) + (2 * y - 7) * (2 * y - 7);
                // Lit pixels take indices 40 down to 37, inside the 64-entry palette; 255 marks
                // the pixels outside the disc and lies beyond it.
                f.indices.push_back(d <= 49 - 8 * i ? static_cast<uint8_t>(40 - i) : 255);
            }
        frames.push_back(f);
    }
    return frames;
}

// Everything the benchmarks here share: engine, screen, in-memory sprite files, one animated body
// and the emitters. The constructor never throws its failure upward; it records it in bLoaded,
// which each benchmark tests before it draws.
struct SParticleSetup {
    SParticleSetup()
    {
        Platform::SetHeadless(true);
        dir = bench::ScratchDir("particle");
        std::filesystem::create_directories(dir / "Script");
        kx::CreateEngine(&pEngine, 0, (dir / "Log.txt").string().c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(SCREEN_W, SCREEN_H);
        pCanvas->SetTarget(pScreen);

        // These tables go to disk before CreateResMgr is pointed at the Script folder further
        // down; the sprite files stay in memory instead.
        WriteFile(dir / "Script/bmp.rcf", kx::WriteResTable({}));
        WriteFile(dir / "Script/ani.rcf", kx::WriteResTable({}));
        WriteFile(dir / "Script/Creature.rcf", kx::WriteResTable({{0, {}, {{0, {}, {}}}}}));
        WriteFile(dir / "Script/BodyPart.rcf", kx::WriteResTable({}));
        WriteFile(dir / "Script/magic.res", std::string("M1 #1 {\nDelay = 40\n}\n"));
        WriteFile(dir / "Script/StatusView.res", std::string("S #1 {\n}\n"));
        scriptFs.Add("FrameSort.Dat", {1, 0, 1, 1, 1, 1, 1, 0, 0});

        // Builds 5-6-5 words: red rises with i / 2, green with i, blue falls. For i = 40 the
        // fields are 20, 40 and 11, giving 0xA50B. Green has six bits, so 64 colours just fit; a
        // larger COLORS would spill into red. The entries of colors past 63 are not set here.
        for (int i = 0; i < COLORS; ++i)
            colors[i] = CColor16::FromWord(static_cast<uint16_t>((i / 2) << 11 | i << 5 | (31 - i / 2)));
        std::vector<uint16_t> words(COLORS);
        for (int i = 0; i < COLORS; ++i)
            words[i] = colors[i].GetWord();
        magicFs.Add("1.mfp", tools::WriteAniFile(Spark(), words.data(), COLORS));
        // Eight sequences of a single frame each, all the same picture; the draws and the sampling
        // below use sequence 0, frame 0.
        thingFs.Add("1.msp", tools::WriteAniGroupFile(std::vector<std::vector<tools::SpriteFrame>>(8, {Figure()}),
                                                      words.data(), COLORS));
        g_pFileSystem[FS_SCRIPT] = &scriptFs;
        g_pFileSystem[FS_VMAGIC] = &magicFs;
        g_pResMgr = pEngine->CreateResMgr((dir / "Script").string().c_str(), 0);
        g_pMapItemHost = &map;
        // The chain stops at the first failure, so nothing is loaded without a resource manager.
        // The closing GetFrame makes sure the picture BM_SampleFrame_64x96 reads is really there.
        bLoaded = g_pResMgr && g_ResLoader.LoadAllData() && group.Load(&thingFs, "1.msp", 400001)
                  && group.GetFrame(0, 0);

        // A template that is copied into each emitter, so every body has its own sparks. The y
        // speeds are negative throughout, which sends the sparks up the screen, and alpha running
        // from 255 to 0 gives the fade.
        CParticleEmitter def;
        def.m_lResID = SPARK;
        def.m_lLife = 10;
        def.m_lPerCaiyangNum = SPAWN_PER_DRAW;
        def.m_lXSpeedMin = -30;
        def.m_lXSpeedMax = 30;
        def.m_lYSpeedMin = -150;
        def.m_lYSpeedMax = -50;
        def.m_lYAddSpeed = 5;
        // The same 4 by 4 step that BM_SampleFrame_64x96 passes, so that benchmark times the
        // sampling these emitters ask for.
        def.m_lXCaiYang = def.m_lYCaiYang = 4;
        // Half of the 8-pixel spark, to centre it on its position; BM_Ref_DrawAlpha_1000 subtracts
        // the same 4 and must change with it.
        def.m_lXDrawOffset = def.m_lYDrawOffset = 4;
        def.m_lAlphaBegin = 255;
        def.m_lAlphaEnd = 0;
        for (auto& pEmitter : emitters)
            pEmitter = std::make_unique<CParticleEmitter>(def);
        for (auto& pEmitter : crowd)
            pEmitter = std::make_unique<CParticleEmitter>(def);
    }
    ~SParticleSetup()
    {
        // Members are destroyed only after this body has run, when the engine is already released.
        // The emitters and the group's sprites are therefore let go by hand first, then the
        // loader's data, the canvas and screen, and the engine last.
        for (auto& pEmitter : emitters)
            pEmitter.reset();
        for (auto& pEmitter : crowd)
            pEmitter.reset();
        group.Load(nullptr, nullptr, 0);
        g_ResLoader.ReleaseAllData();
        pCanvas->Release();
        pScreen->Release();
        pEngine->Release();
        ClearEngineGlobals();
    }

    // One frame: both parts, each with its emitter.
    void DrawFrame()
    {
        // Passing an emitter makes the draw step and spawn its sparks too, so one call to
        // DrawFrame advances both emitters by one draw. The parts stand at x = 300 and x = 700.
        for (size_t i = 0; i < 2; ++i)
            group.Draw(pCanvas, 300 + 400 * static_cast<int32_t>(i), 400, 0, 0, 0, 0, nullptr, emitters[i].get());
    }

    int32_t LiveParticles() const { return emitters[0]->GetCount() + emitters[1]->GetCount(); }

    // n bodies of the crowd, eight to a row over the screen.
    void DrawCrowd(size_t n)
    {
        // Body 9 is in column 1 of row 1, at x = 200, y = 500. Sixteen bodies fill two rows and
        // end at x = 920, still on the screen. n must not exceed CROWD, the size of the array.
        for (size_t i = 0; i < n; ++i)
            group.Draw(pCanvas, 80 + 120 * static_cast<int32_t>(i % 8), 250 + 250 * static_cast<int32_t>(i / 8), 0, 0,
                       0, 0, nullptr, crowd[i].get());
    }

    IKxEngine* pEngine = nullptr;
    ICanvas* pCanvas = nullptr;
    IBitmap* pScreen = nullptr;
    std::filesystem::path dir;
    tools::MemFileSystem scriptFs, magicFs, thingFs;
    bench::CBenchMap map{RECT{0, 0, SCREEN_W, SCREEN_H}};
    CColor16 colors[256];
    CAniGroup group;
    std::unique_ptr<CParticleEmitter> emitters[2];
    static constexpr size_t CROWD = 16;
    std::unique_ptr<CParticleEmitter> crowd[CROWD];
    bool bLoaded = false;
};

SParticleSetup& Setup()
{
    // Built on the first call and kept until the program exits. Emitters keep their sparks from
    // one benchmark run to the next, so a run may start empty or already full; the warm-up in each
    // run evens that out.
    static SParticleSetup setup;
    return setup;
}

void BM_Particles_1000(benchmark::State& state)
{
    SParticleSetup& setup = Setup();
    if (!setup.bLoaded) {
        state.SkipWithError("the sprites did not load");
        return;
    }
    for (int i = 0; i < WARM_UP_DRAWS; ++i)
        setup.DrawFrame();
    for (auto _ : state) {
        setup.DrawFrame();
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = setup.LiveParticles();
}
BENCHMARK(BM_Particles_1000)->Unit(benchmark::kMicrosecond);

void BM_Particles_Bodies(benchmark::State& state)
{
    SParticleSetup& setup = Setup();
    if (!setup.bLoaded) {
        state.SkipWithError("the sprites did not load");
        return;
    }
    const auto n = static_cast<size_t>(state.range(0));
    for (int i = 0; i < WARM_UP_DRAWS; ++i)
        setup.DrawCrowd(n);
    for (auto _ : state) {
        setup.DrawCrowd(n);
        benchmark::ClobberMemory();
    }
    int32_t lLive = 0;
    for (size_t i = 0; i < n; ++i)
        lLive += setup.crowd[i]->GetCount();
    state.counters["particles"] = lLive;
}
// Runs with 1, 2, 4, 8 and 16 bodies. Taking the upper bound from CROWD keeps the index into crowd
// within the array.
BENCHMARK(BM_Particles_Bodies)->Unit(benchmark::kMicrosecond)->RangeMultiplier(2)->Range(1, SParticleSetup::CROWD);

// The same sprites at the same places, drawn plainly: what the particles cost beyond the blits.
void BM_Ref_DrawAlpha_1000(benchmark::State& state)
{
    SParticleSetup& setup = Setup();
    if (!setup.bLoaded) {
        state.SkipWithError("the sprites did not load");
        return;
    }
    for (int i = 0; i < WARM_UP_DRAWS; ++i)
        setup.DrawFrame();
    struct SSpot {
        int32_t x, y, lFrame;
    };
    // A snapshot taken before timing. The loop below passes no emitter to Draw, so the sparks
    // stand still and each pass blits the same list.
    std::vector<SSpot> spots;
    for (const auto& pEmitter : setup.emitters)
        for (int32_t i = 0; i < pEmitter->GetCount(); ++i) {
            const SParticle& p = pEmitter->GetParticle(i);
            // A spark's place is a 64 x 32 tile plus an offset within it: tile 5 and fX 10.7 give
            // 320 + 10 - 4 = 326. Three successive ages share a frame, so ages 3, 4 and 5 all show
            // frame 1.
            spots.push_back({p.lTileX * 64 + static_cast<int32_t>(p.fX) - 4, p.lTileY * 32 + static_cast<int32_t>(p.fY) - 4,
                             p.byAge / 3});
        }
    CAni* pSpark = g_ResLoader.GetMagicAni(SPARK);
    for (auto _ : state) {
        for (size_t i = 0; i < 2; ++i)
            setup.group.Draw(setup.pCanvas, 300 + 400 * static_cast<int32_t>(i), 400, 0, 0, 0, 0, nullptr, nullptr);
        for (const SSpot& s : spots)
            pSpark->DrawAlpha(setup.pCanvas, s.x, s.y, s.lFrame, DRAW_ALPHA_KEY, nullptr, 255);
        benchmark::ClobberMemory();
    }
    // Gives back the sprite fetched by GetMagicAni above; the release goes by key, which is the id
    // plus the magic offset.
    g_ResLoader.ReleaseRes(SPARK + RESKEY_MAGIC);
    state.counters["particles"] = static_cast<double>(spots.size());
}
BENCHMARK(BM_Ref_DrawAlpha_1000)->Unit(benchmark::kMicrosecond);

void BM_SampleFrame_64x96(benchmark::State& state)
{
    SParticleSetup& setup = Setup();
    if (!setup.bLoaded) {
        state.SkipWithError("the sprites did not load");
        return;
    }
    IBitmap* pFrame = setup.group.GetFrame(0, 0);
    // Declared outside the loop so that the size from the last pass is still there for the
    // counter.
    SamplePoints points;
    for (auto _ : state) {
        CParticleSampleSet::SampleFrame(4, 4, pFrame, setup.colors, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_SampleFrame_64x96)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
