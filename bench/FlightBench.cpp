// A volley in the air: 100 straight flights, each carrying its magic and dropping a trail magic
// every 6 steps, through one 25 ms frame of the world axis (five 5 ms ticks), without drawing.
// The trails play their frames on the same axis and end themselves, as in a fight.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMap.h"
#include "bench/BenchScratch.h"

#include "common/EngineGlobals.h"
#include "display/MapItem.h"
#include "display/MapItemHost.h"
#include "display/RadialMake.h"
#include "display/ResLoader.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ResTable.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"

namespace {

using bench::WriteFile;

constexpr int FLIGHTS = 100;
// Both ids are the numbers after the # in magic.res below, and the sprites in magicFs carry them
// in their names.
constexpr int32_t FLIGHT_MAGIC = 1;
constexpr int32_t TRAIL_MAGIC = 2;

std::vector<uint8_t> Sprite(int nFrames)
{
    std::vector<tools::SpriteFrame> frames;
    for (int i = 0; i < nFrames; ++i) {
        tools::SpriteFrame f;
        f.nWidth = 16;
        f.nHeight = 16;
        // Frame i is one flat square of index i + 1, so four frames use 1 to 4. The palette has 16
        // colours, which keeps nFrames at 15 or less.
        f.indices.assign(16 * 16, static_cast<uint8_t>(i + 1));
        frames.push_back(f);
    }
    std::vector<uint16_t> colors(16, 0xffff);
    return tools::WriteAniFile(frames, colors.data(), 16);
}

struct SFlightSetup {
    SFlightSetup()
    {
        Platform::SetHeadless(true);
        // From here time moves only through AdvanceClock, so each run gets the same 25 ms whatever
        // the machine's speed. Set before the time axis is made.
        Platform::UseManualClock(0);
        dir = bench::ScratchDir("flight");
        std::filesystem::create_directories(dir / "Script");
        kx::CreateEngine(&pEngine, 0, (dir / "Log.txt").string().c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        g_pTimeAxis = pEngine->CreateTimeAxis();
        g_pTimeAxis->OnCheck();

        WriteFile(dir / "Script/bmp.rcf", kx::WriteResTable({}));
        WriteFile(dir / "Script/ani.rcf", kx::WriteResTable({}));
        WriteFile(dir / "Script/Creature.rcf", kx::WriteResTable({{0, {}, {{0, {}, {}}}}}));
        WriteFile(dir / "Script/BodyPart.rcf", kx::WriteResTable({}));
        const std::string strMagic = "M1 #1 {\nDelay = 40\n}\nM2 #2 {\nDelay = 10\n}\n";
        WriteFile(dir / "Script/magic.res", std::vector<uint8_t>(strMagic.begin(), strMagic.end()));
        const std::string strStatus = "S #1 {\n}\n";
        WriteFile(dir / "Script/StatusView.res", std::vector<uint8_t>(strStatus.begin(), strStatus.end()));
        scriptFs.Add("FrameSort.Dat", {1, 0, 1, 1, 1, 1, 1, 0, 0});
        magicFs.Add("1.mfp", Sprite(4));
        magicFs.Add("2.mfp", Sprite(2));
        g_pFileSystem[FS_SCRIPT] = &scriptFs;
        g_pFileSystem[FS_VMAGIC] = &magicFs;
        g_pResMgr = pEngine->CreateResMgr((dir / "Script").string().c_str(), 0);
        g_pMapItemHost = &map;
        // Loading comes after the files are written and the globals set. With no resource manager
        // it is not tried, and bLoaded stays false.
        bLoaded = g_pResMgr && g_ResLoader.LoadAllData();
    }

    // One flight a row, every other row, from column 2 towards column 60.
    std::vector<CRadialMake*> Launch()
    {
        std::vector<CRadialMake*> flights;
        for (int i = 0; i < FLIGHTS; ++i) {
            SRadialMakeParam p;
            // Rows run 1, 3, 5 up to 199, so no two flights share one. Row 199 lies at y 6368,
            // below the view's 4096, but CBenchMap::AddItem tells every item it is in view,
            // wherever it lies.
            p.ptStartTile = POINT{2, 2 * i + 1};
            p.ptTargetTile = POINT{60, 2 * i + 1};
            p.lHeight = -40;
            p.lMagicID = FLIGHT_MAGIC;
            p.lTrailMagicID = TRAIL_MAGIC;
            p.lTravelTime = 100;
            p.lTrailInterval = 6;
            p.lTrailSpread = 3;
            CRadialMake* pFlight = new CRadialMake;
            pFlight->Create(p);
            pFlight->StartRadial();
            flights.push_back(pFlight);
        }
        return flights;
    }

    // The flights, then the trails still playing.
    void Land(std::vector<CRadialMake*>& flights)
    {
        for (CRadialMake* pFlight : flights)
            delete pFlight;
        flights.clear();
        // A copy, because RemoveItem erases from map.items, and a release that reached it would
        // upset a walk over the set itself. Taken after the flights are deleted, so it lists only
        // what is still filed then.
        const std::vector<CMapItem*> left(map.items.begin(), map.items.end());
        for (CMapItem* pItem : left)
            pItem->Release();
    }

    IKxEngine* pEngine = nullptr;
    std::filesystem::path dir;
    tools::MemFileSystem scriptFs, magicFs;
    bench::CBenchMap map{RECT{0, 0, 8192, 4096}};
    bool bLoaded = false;
};

void BM_Flights_100(benchmark::State& state)
{
    // Made once and kept until the process ends, since the globals point at its map and file
    // systems. The library may call this function several times, and the clock carries on from
    // where the last call left it.
    static SFlightSetup setup;
    if (!setup.bLoaded) {
        state.SkipWithError("the magic data did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CRadialMake*> flights = setup.Launch();
        state.ResumeTiming();
        Platform::AdvanceClock(25);
        g_pTimeAxis->OnCheck();
        state.PauseTiming();
        // Empties the map, or trails left from earlier runs would pile up and add to the work of
        // the next. Like the launch, it stays outside the timing.
        setup.Land(flights);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Flights_100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
