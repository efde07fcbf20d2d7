// What the battle benchmarks share: the sample packs loaded headless into a 1024 x 600 screen,
// scene 201 on Battle01 with its view on the base, and the crowd (BenchCrowd.h) that fights there.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/SkillMgr.h"
#include "combat/StatusMgr.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/Random.h"
#include "display/BasicMgr.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "scene/ContainerMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrScript.h"
#include "scene/UserMgr.h"
#include "bench/BenchCrowd.h"
#include "bench/BenchScratch.h"
#include "ui/ImageLoader.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMgr.h"

namespace bench {

// Brings the game up headless on a clock moved by hand, then plays a battle in fixed steps that a
// benchmark can time. The constructor builds engine, time axes, packs and managers in that order
// and returns at the first failure, so bReady has to be checked before anything else is used.
// LoadSample opens the scene without a crowd, Fight fills it and plays the opening, and from then
// on Frame moves game time while Draw paints off screen. The engine objects sit in globals that
// the destructor clears, so two setups must not be alive together.
constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
// Game time per step: 40 steps make one second of play, however long they take to run.
constexpr uint32_t FRAME_MS = 25;
constexpr uint32_t SEED = 1717u;
constexpr int32_t SAMPLE_SCENE = 201;  // Battle01, base (96, 95)

// The pack names in file-system index order.
inline constexpr const char* PACKS[FS_COUNT] = {"UI",     "Script",     "Area",   "VSound", "VStatic",
                                     "VAnimation", "VMagic", "VThing", "VStaticUI", "VAniUI"};

// The crowd is a base class, so Fight and LoadSample work on the same slots that Populate and
// Refill use.
struct BattleSetup : SCrowd {
    BattleSetup()
    {
        Platform::SetHeadless(true);
        // From here the platform clock moves only when Frame advances it; with the fixed seed, the
        // speed of the machine does not set how much game time a step covers.
        Platform::UseManualClock(1000);
        g_Random.Seed(SEED);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_battle.log").string();
        // This return leaves strError at its initial text, which already names this failure.
        if (!kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0))
            return;
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        g_pTimeAxis = pEngine->CreateTimeAxis();
        g_pTimeAxisMapSkill = pEngine->CreateTimeAxis();
        g_pTimeAxisNormal = pEngine->CreateTimeAxis();
        g_pEventServer = pEngine->CreateEventServer();
        g_pScriptUpdate = pEngine->CreateScriptUpdateMgr();
        for (ITimeAxis* pAxis : {g_pTimeAxis, g_pTimeAxisMapSkill, g_pTimeAxisNormal})
            pAxis->OnCheck();
        const std::filesystem::path data = std::filesystem::path(CORVANE_RUN_DIR) / "Data";
        for (int i = 0; i < FS_COUNT; ++i) {
            // The index ties a name to its place in g_pFileSystem, so PACKS has to keep that
            // order: i = 1 opens Data/Script.pak.
            g_pFileSystem[i] = pEngine->CreateFileSystem((data / (std::string(PACKS[i]) + ".pak")).string().c_str(), 1);
            if (!g_pFileSystem[i]) {
                strError = std::string("no pack ") + PACKS[i];
                return;
            }
        }
        g_pResMgr = pEngine->CreateResMgr((data / "Script.pak").string().c_str(), 1);
        g_GlobalSetting.m_lWidth = SCREEN_W;
        g_GlobalSetting.m_lHeight = SCREEN_H;
        // The chain stops at the first manager that fails, and those after it are not initialised;
        // the one message covers them all.
        if (!g_pResMgr || !g_ResLoader.LoadAllData() || !g_pThingMgr->Init() || !g_pConfigMgr->Init() ||
            !g_pStatusMgr->Init() || !g_pSkillMgr->Init() || !g_pSceneMgrScript->Init()) {
            strError = "the managers did not start";
            return;
        }
        // A blank profile in a folder of the program's own, for the levels' heroes and layouts.
        const std::filesystem::path users = bench::ScratchDir("users");
        std::filesystem::create_directories(users);
        std::snprintf(g_GlobalSetting.m_szUserFolder, sizeof(g_GlobalSetting.m_szUserFolder), "%s", users.string().c_str());
        // Has to come before NewUserData below, which writes the profile.
        g_pEngine = pEngine;  // the profile is written through it
        if (!g_pContainerMgr->Init() || !g_pUserMgr->Init() || !g_pUserMgr->NewUserData("Save1") ||
            !g_pHeroMgr->Init() || !g_pSceneMgr->Init()) {
            strError = "the profile, hero or scene managers did not start";
            return;
        }
        g_pBloodBack = Fun_LoadUIImage("Common\\BloodBack.TGA");
        g_pBlood = Fun_LoadUIImage("Common\\Blood.TGA");
        pScreenBitmap = g_pCanvasMgr->CreateIBitmap();
        pScreenBitmap->Create(SCREEN_W, SCREEN_H);
        pScreen = g_pCanvasMgr->CreateICanvas();
        pScreen->SetTarget(pScreenBitmap);

        // Set last, so an early return above leaves it false.
        bReady = LoadSample();
    }

    ~BattleSetup()
    {
        // The scene goes first, while the hero and status managers and the engine still exist.
        if (g_pSceneMgr)
            g_pSceneMgr->Release();
        g_pHeroMgr->Release();
        g_pStatusMgr->Release();
        // The canvas draws into the bitmap, so it is released before its target.
        if (pScreen)
            pScreen->Release();
        if (pScreenBitmap)
            pScreenBitmap->Release();
        Fun_ReleaseUIImage(g_pBloodBack);
        Fun_ReleaseUIImage(g_pBlood);
        g_pBloodBack = g_pBlood = nullptr;
        g_ResLoader.ReleaseAllData();
        for (IFileSystem*& pFs : g_pFileSystem)
            pFs = nullptr;
        if (pEngine)
            pEngine->Release();
        // The globals still point at objects the engine made, so they are cleared once it is gone.
        ClearEngineGlobals();
        Platform::UseRealClock();
    }

    // Scene 201 (again, when another benchmark went elsewhere), its view on the base, empty.
    bool LoadSample()
    {
        // Old slots hold the UIDs of creatures from the scene being replaced, and Populate
        // appends, so keeping them would add the old crowd to the next one.
        slots.clear();
        if (!g_pSceneMgr->LoadScene(SAMPLE_SCENE) || !g_pMapMgr->IsLoaded()) {
            strError = "scene 201 on Battle01 did not load";
            return false;
        }
        const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
        // Done here so that this work does not fall into the first frame a benchmark times.
        Draw();  // decodes the ground the view shows
        return true;
    }

    // The crowd set down and into the fight: the first clashes, deaths and statuses.
    void Fight(int lHeroesPerLine = HEROES_PER_LINE, int lMonstersPerLine = MONSTERS_PER_LINE)
    {
        // Adds to the slots already there: a second Fight needs LoadSample first, or the crowds
        // add up.
        Populate(lHeroesPerLine, lMonstersPerLine);
        // 400 steps of 25 ms play ten seconds of game time. Refilling after each step puts the
        // dead back before the next; dropped boxes stay until the caller runs TakeBoxes.
        for (int i = 0; i < 400; ++i) {
            Frame();
            Refill();
        }
    }

    void Frame()
    {
        // The clock moves before the checks, so the three axes see the same new time. Nothing is
        // drawn or refilled here, which lets those costs be timed apart.
        Platform::AdvanceClock(FRAME_MS);
        g_pTimeAxis->OnCheck();
        g_pTimeAxisMapSkill->OnCheck();
        g_pTimeAxisNormal->OnCheck();
    }

    void Draw()
    {
        // Wipes the previous picture first; the top layer comes last so that it lies over the map.
        pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(pScreen);
        g_pMapMgr->DrawTopLayer(pScreen);
    }

    IKxEngine* pEngine = nullptr;
    IBitmap* pScreenBitmap = nullptr;
    ICanvas* pScreen = nullptr;
    // Not emptied on success, so test bReady and read this only when it is false.
    std::string strError = "the engine did not start";
    bool bReady = false;
};

}  // namespace bench
