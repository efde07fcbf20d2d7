// A late-game profile saved and loaded on the real disk: four heroes in full equipment, 120
// goods in the bag, twenty learned skills, drop counters and a stored battle layout. A save
// includes keeping the previous one and both syncs; a load builds every goods again.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchScratch.h"

#include "common/EngineGlobals.h"
#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "platform/win/WinPlatform.h"
#include "scene/SceneMgr.h"
#include "scene/UserData.h"
#include "tools/MemFileSystem.h"
#include "tools/PakWriter.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMgr.h"

namespace {

constexpr int32_t BAG_GOODS = 120;
constexpr int32_t LAYOUT_BYTES = 2048;

// Builds the profile once and leaves it both in data and on disk. Each step reports failure
// through its result, and bReady is true only if the whole chain succeeded.
struct SSaveSetup {
    SSaveSetup()
    {
        Platform::SetHeadless(true);
        dir = bench::ScratchDir("save");
        std::filesystem::create_directories(dir / "UserData");
        kx::CreateEngine(&pEngine, 0, (dir / "Log.txt").string().c_str(), 0);
        g_pEngine = pEngine;
        Fun_StrCopy(g_GlobalSetting.m_szUserFolder, (dir / "UserData").string().c_str(), MAX_PATH);
        // The order is needed: goods are made from the tables, and Fill puts them into containers
        // that must already exist. The user folder is set above because Fill ends by saving.
        bReady = g_pSceneMgr && g_pThingMgr->Init() && LoadGoodsTables() && data.CreateContainers() && Fill();
    }

    bool LoadGoodsTables()
    {
        kx::CScriptUpdateMgr loader(nullptr);
        loader.SetSource(&files);
        for (const char* szName : {"MonsterLv.cse", "GoodsType.cse", "GoodsLv.cse", "Goods.cse"}) {
            std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/data/Script/" + szName, std::ios::binary);
            const std::string strUtf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string strGbk;
            // The tables are UTF-8 in the tree and are handed to the loader as GBK. A missing file
            // reads as empty and fails here as well.
            if (strUtf8.empty() || !tools::Utf8ToGbk(strUtf8, strGbk))
                return false;
            files.Add(szName, std::vector<uint8_t>(strGbk.begin(), strGbk.end()));
            if (!loader.LoadScript(szName, g_pConfigMgr, 0))
                return false;
        }
        return true;
    }

    bool Fill()
    {
        for (int32_t h = 0; h < USER_HEROES; ++h) {
            data.SetHeroLv(h, 60 + h);
            data.SetHeroExp(h, 123456 * (h + 1));
            for (int32_t lLoc = 0; lLoc < 8; ++lLoc)
                if (!Add(h, lLoc, CConfigMgr::MakeGoodsId(1 + lLoc % 5, h, lLoc % 5)))
                    return false;
        }
        // The three remainders repeat together only after 5 x 4 x 7 = 140 goods, so the 120 in the
        // bag all have different id parts. Place 13 gets 4, 1 and 6.
        for (int32_t i = 0; i < BAG_GOODS; ++i)
            if (!Add(USER_BAG, i, CConfigMgr::MakeGoodsId(1 + i % 5, i % 4, i % 7)))
                return false;
        // Skill ids run from 101 to 105 up to 401 to 405, twenty in all, at levels 1 to 5.
        for (int32_t c = 1; c <= 4; ++c)
            for (int32_t s = 1; s <= 5; ++s) {
                data.SetSkillLv(c * 100 + s, s);
                data.SetSkillExp(c * 100 + s, 1000 * s);
            }
        // Called for its effect on the drop counters; the ids it returns are not used. Each of the
        // five types is drawn 100 times.
        for (int i = 0; i < 500; ++i)
            data.MakeDropGoodsId(1 + i % 5);
        std::vector<uint8_t> layout(LAYOUT_BYTES, 0x5A);
        data.SetLayoutBlob(layout.data(), LAYOUT_BYTES);
        data.SetUserValue(0, 987654);
        data.SetUserValue(1, 110);
        Fun_StrCopy(g_GlobalSetting.m_szSaveName, "Save1", sizeof(g_GlobalSetting.m_szSaveName));
        // The first save creates the file and the second finds a previous one to keep, so the
        // first timed save already does the same work as later ones.
        return data.Save() && data.Save();
    }

    bool Add(int32_t lContainer, int32_t lLoc, int32_t lGoodsId)
    {
        CGoodsData goods;
        goods.wGoodsId = static_cast<uint16_t>(lGoodsId);
        // Varies with the place, from 10 to 129 in the bag, so that the goods are not all alike.
        goods.wAttr[0] = static_cast<uint16_t>(10 + lLoc);
        goods.wAttr[1] = 20;
        goods.wAttr[2] = 300;
        CGoods* pGoods = g_pResCreateMgr->CreateGoodsByData(goods);
        return pGoods && data.GetContainer(lContainer)->AddGoods(pGoods, lLoc);
    }

    std::filesystem::path dir;
    IKxEngine* pEngine = nullptr;
    tools::MemFileSystem files;
    CUserData data;
    bool bReady = false;
};

SSaveSetup& Setup()
{
    // Shared by both benchmarks and built on first use. As Fill has already written Save1, the
    // load can be run without the save benchmark.
    static SSaveSetup s_setup;
    return s_setup;
}

void BM_SaveUserData(benchmark::State& state)
{
    SSaveSetup& s = Setup();
    if (!s.bReady) {
        state.SkipWithError("the profile could not be made");
        return;
    }
    for (auto _ : state) {
        if (!s.data.Save()) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(s.dir / "UserData/Save1.dat"));
}
BENCHMARK(BM_SaveUserData)->Unit(benchmark::kMillisecond);

void BM_LoadUserData(benchmark::State& state)
{
    SSaveSetup& s = Setup();
    if (!s.bReady) {
        state.SkipWithError("the profile could not be made");
        return;
    }
    for (auto _ : state) {
        // Loads into the same object that was saved, so each pass also replaces the contents left
        // by the one before.
        if (!s.data.LoadUserData("Save1")) {
            state.SkipWithError("the load failed");
            return;
        }
    }
    // The bag is counted; the 4 x 8 pieces worn by the heroes are added as a constant, which must
    // follow the loops in Fill. A full profile gives 120 + 32 = 152.
    state.counters["goods"] = s.data.GetContainer(USER_BAG)->GetGoodsNum() + 4 * 8;
}
BENCHMARK(BM_LoadUserData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
