// The headless world every world and combat test runs on: a headless engine with its world
// and normal time axes and event server, the manual clock, a seeded random source, the sample
// packs, the sample scene 201 (Battle01, base (96, 95), chapter 1) loaded with the view on the
// base, and test thing kinds in the thing manager: a hero and a monster (creatures whose views
// are test views of class 5 and 4), goods and a box (a test view of class 9). They take the test
// record or their kind's own creation record. Tick advances the clock and runs both axes.
// The world's and the combat's programs sit below the scene (CORVANE_TEST_NO_SCENE): their scene
// is the stand-in of StandInScene.h. The programs above load it through the game's scene
// manager, from a scene table of the test's own, with a blank profile of the user manager.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/ResLoader.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/TestEnv.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CreatureViewKit.h"
#include "tests/support/ManualClock.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/TempDir.h"
#include "tests/support/SamplePacks.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/Goods.h"
#include "world/Monster.h"
#include "world/ThingMgr.h"
#include "world/ThingSceneHost.h"
#ifdef CORVANE_TEST_NO_SCENE
#include "tests/support/StandInScene.h"
#else
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/SceneKit.h"
#endif

namespace test {

// The creation record of the test kinds.
struct STestThingRecord {
    POINT ptTile{96, 95};
    int32_t bFail = 0;       // Create refuses after registering
    int32_t lBaseMaxHP = 100;
    char szName[32] = "test";
    int32_t lMonsterId = 0;  // what the monster kind answers as its record id
};

// What the test kinds write down as they go, for tests to read.
struct ThingTrace {
    std::vector<int32_t> releasedUIDs;  // in the order their destructors ran
    int nUpdateViews = 0;
};
inline ThingTrace g_ThingTrace;

// Heroes and monsters alike; only the monster kind is asked for its id.
class TestCreature : public IMonster {
public:
    explicit TestCreature(ThingKind eKind) : m_eKind(eKind) {}
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return m_eKind; }
    int32_t GetMonsterId() override { return m_lMonsterId; }
    EventClass GetEventClass() override { return m_eKind == ThingKind::Actor ? EventClass::Hero : EventClass::Monster; }
    // Heroes stay whatever the view shows.
    bool IsInView() override { return m_eKind == ThingKind::Actor || ICreature::IsInView(); }
    void UpdateView() override
    {
        ++g_ThingTrace.nUpdateViews;
        ICreature::UpdateView();
    }
    // Heroes preview the four classes; the preview has no view.
    bool CreatePreview(int32_t lClass) override
    {
        if (m_eKind != ThingKind::Actor || lClass < 0 || lClass > 3)
            return false;
        m_aProps[CrtProp::Class] = lClass;
        return true;
    }
    TestView* GetTestView() const { return static_cast<TestView*>(m_pView); }
    // Past the rules, to set up a case.
    void SetRawProp(int32_t lId, int32_t lValue) { m_aProps[lId] = lValue; }
    int32_t IsRecalcPending() const { return m_bRecalcPending; }

protected:
    ~TestCreature() override { g_ThingTrace.releasedUIDs.push_back(m_lUID); }

private:
    ThingKind m_eKind;
    int32_t m_lMonsterId = 0;
};

// Real goods when made from goods data (which needs the goods' configuration record).
class TestGoods : public CGoods {
public:
    bool Create(const void* pParams, int32_t lSize) override;

protected:
    ~TestGoods() override { g_ThingTrace.releasedUIDs.push_back(m_lUID); }
};

class TestBox : public CViewThing {
public:
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::Box; }
    EventClass GetEventClass() override { return EventClass::Box; }
    void OnPick() override { ++m_nPicks; }
    int m_nPicks = 0;

protected:
    ~TestBox() override { g_ThingTrace.releasedUIDs.push_back(m_lUID); }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Advances the clock in steps of at most 5 ms and checks both axes after each.
    void Tick(uint32_t uMs);
    IMapThing* New(ThingKind eKind, const STestThingRecord& rec = {});
    TestCreature* NewCreature(ThingKind eKind, const STestThingRecord& rec = {});
    IMapThing* Thing(int32_t lUID) const;
    // The scene's things by UID, and how many.
    std::vector<IMapThing*> Things() const
    {
        std::vector<IMapThing*> vec;
        g_pThingSceneHost->GetThings(vec);
        return vec;
    }
    size_t ThingCount() const { return Things().size(); }
#ifdef CORVANE_TEST_NO_SCENE
    // The record of the stand-in scene.
    const WorldScene& Scene() { return m_scene.Info(); }
    // The record as the change makes it: what reads it sees the change at once, the things
    // stay, the lines stay where the load put them (PlaceLines puts them anew).
    template <typename Change>
    void ChangeScene(Change change)
    {
        ASSERT_TRUE(g_pThingSceneHost->HasScene());
        change(m_scene.Info());
    }
    // As the scene manager loads and closes the scene.
    bool LoadSampleScene() { return m_scene.Load(); }
    void CloseScene() { m_scene.Close(); }
    bool PlaceLines() { return m_scene.PlaceLines(); }
    void StopSweep() { m_scene.StopSweep(); }
    void SetBattleHalt(bool bHalt) { m_scene.SetBattleHalt(bHalt); }
    void SetStoryPause(bool bPause) { m_scene.SetStoryPause(bPause); }
#else
    const SceneInfo& Scene() const { return g_pSceneMgr->GetSceneInfo(); }
    bool LoadSampleScene() { return g_pSceneMgr->LoadScene(SAMPLE_SCENE); }
    void CloseScene() { g_pSceneMgr->Release(); }
    // A record of the test's own in the table under its id, loaded; the view on its base.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void LoadOwnScene(const SceneInfo& info);
    // The current scene's record as the change makes it, in its place in the test's table:
    // what reads the record sees the change at once, the things stay; the modules heard the
    // load before it (LoadOwnScene has them hear it again).
    template <typename Change>
    void ChangeScene(Change change)
    {
        ASSERT_TRUE(g_pSceneMgr->IsSceneLoaded());
        SceneInfo info = g_pSceneMgr->GetSceneInfo();
        change(info);
        ASSERT_EQ(info.m_lId, g_pSceneMgr->GetSceneInfo().m_lId) << "another id is another scene: load it";
        m_scenes.Get()->PutScene(info);
    }
#endif

    static constexpr int32_t SAMPLE_SCENE = 201;

    ManualClock m_clock{1000};
    SeededRandom m_random;
    TempDir m_dir;
    CaptureLog m_log;
    IKxEngine* m_pEngine = nullptr;
#ifdef CORVANE_TEST_NO_SCENE
    StandInScene m_scene;
#else
    SampleScenes m_scenes;
#endif
    bool m_bReady = false;

private:
    int32_t m_lOldW = 0, m_lOldH = 0;
    std::string m_strOldUserFolder;
};

// Definitions: the kit is header-only so the support library needs no game code.
namespace world_kit {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr int32_t HERO_LOOK = 10669;
constexpr int32_t MONSTER_LOOK = 1981;

inline const STestThingRecord* Record(const void* pParams, int32_t lSize)
{
    return pParams && lSize >= static_cast<int32_t>(sizeof(STestThingRecord))
               ? static_cast<const STestThingRecord*>(pParams)
               : nullptr;
}

// What a test kind reads of its record: the test record whole, or the tile, direction and
// class of the kind's own record (hero 16 bytes, monster 20, box 24), told apart by size.
struct RecordFields {
    STestThingRecord test;
    int32_t lDir = -1;  // -1: the test record gives none
    int32_t lClass = 0;
};

template <typename T>
inline const T* RealRecord(const void* pParams, int32_t lSize)
{
    return pParams && lSize == static_cast<int32_t>(sizeof(T)) ? static_cast<const T*>(pParams) : nullptr;
}

inline bool ReadRecord(ThingKind eKind, const void* pParams, int32_t lSize, RecordFields& out)
{
    if (const STestThingRecord* pRec = Record(pParams, lSize)) {
        out.test = *pRec;
        return true;
    }
    if (eKind == ThingKind::Actor) {
        if (const auto* pRec = RealRecord<CActorCreateInfo>(pParams, lSize)) {
            out.test.ptTile = pRec->ptTile;
            out.lDir = pRec->lDir;
            out.lClass = pRec->lClass;
            return true;
        }
    } else if (eKind == ThingKind::Monster) {
        if (const auto* pRec = RealRecord<CMonsterCreateInfo>(pParams, lSize)) {
            out.test.ptTile = pRec->ptTile;
            out.test.lMonsterId = pRec->lMonsterId;
            out.lDir = pRec->lDir;
            return true;
        }
    } else if (eKind == ThingKind::Box) {
        if (const auto* pRec = RealRecord<CBoxCreateInfo>(pParams, lSize)) {
            out.test.ptTile = pRec->ptTile;
            return true;
        }
    }
    return false;
}

inline int32_t LookType(int32_t lLook)
{
    int32_t lType = 0;
    if (!g_ResLoader.GetLookType(lLook, &lType))
        lType = 0;
    return lType;
}

}  // namespace world_kit

inline bool TestCreature::Create(const void* pParams, int32_t lSize)
{
    world_kit::RecordFields fields;
    if (!world_kit::ReadRecord(m_eKind, pParams, lSize, fields) || !Register() || fields.test.bFail)
        return false;
    const STestThingRecord* pRec = &fields.test;
    SetName(pRec->szName);
    m_lMonsterId = pRec->lMonsterId;
    const bool bHero = m_eKind == ThingKind::Actor;
    TestView* pView = new TestView(world_kit::LookType(bHero ? world_kit::HERO_LOOK : world_kit::MONSTER_LOOK), bHero ? 5 : 4);
    m_pView = pView;
    pView->SetThing(this);
    pView->AddToMap(pRec->ptTile);
    m_aProps[CrtProp::Level] = 1;
    m_aProps[CrtProp::Camp] = bHero ? 2 : 1;
    m_aProps[CrtProp::BaseMaxHP] = pRec->lBaseMaxHP;
    m_aProps[CrtProp::BaseMoveSpeed] = 100;
    if (bHero)
        m_aProps[CrtProp::Class] = fields.lClass;
    if (fields.lDir >= 0) {
        m_aProps[CrtProp::Dir] = fields.lDir;
        SetViewValue(ViewProp::Facing, fields.lDir);
    }
    RecalcProps();
    m_aProps[CrtProp::HP] = m_aProps[CrtProp::MaxHP];
    UpdateView();
    return true;
}

inline bool TestGoods::Create(const void* pParams, int32_t lSize)
{
    const STestThingRecord* pRec = world_kit::Record(pParams, lSize);
    if (!pRec)
        return CGoods::Create(pParams, lSize);
    if (!Register() || pRec->bFail)
        return false;
    SetName(pRec->szName);
    return true;
}

inline bool TestBox::Create(const void* pParams, int32_t lSize)
{
    world_kit::RecordFields fields;
    if (!world_kit::ReadRecord(ThingKind::Box, pParams, lSize, fields) || !Register() || fields.test.bFail)
        return false;
    const STestThingRecord* pRec = &fields.test;
    SetName(pRec->szName);
    TestView* pView = new TestView(0, 9);  // the box views' class
    m_pView = pView;
    pView->SetThing(this);
    pView->SetFlag(MAP_ITEM_FLAG_PICKABLE);
    pView->AddToMap(pRec->ptTile);
    return true;
}

inline void WorldTest::SetUp()
{
    if (!SamplePacksMade())
        GTEST_SKIP() << "no sample packs in the run folder";
    g_ThingTrace = {};
    Platform::SetHeadless(true);
    ASSERT_TRUE(kx::CreateEngine(&m_pEngine, 0, (m_dir.Path() / "Log.txt").string().c_str(), 0));
    m_bReady = true;
    g_pLog = &m_log;
    g_pCanvasMgr = m_pEngine->CreateCanvasMgr();
    g_pTimeAxis = m_pEngine->CreateTimeAxis();
    g_pTimeAxisNormal = m_pEngine->CreateTimeAxis();
    g_pEventServer = m_pEngine->CreateEventServer();
    ASSERT_NE(g_pTimeAxis, nullptr);
    ASSERT_NE(g_pEventServer, nullptr);
    g_pTimeAxis->OnCheck();
    g_pTimeAxisNormal->OnCheck();
    ASSERT_TRUE(OpenSamplePacks(m_pEngine));
    ASSERT_TRUE(g_ResLoader.LoadAllData());
    ASSERT_TRUE(g_pThingMgr->Init());  // the message handler
    g_pThingMgr->RegisterThingClasses();  // whatever an earlier test left in their place
    m_lOldW = g_GlobalSetting.m_lWidth;
    m_lOldH = g_GlobalSetting.m_lHeight;
    g_GlobalSetting.m_lWidth = world_kit::SCREEN_W;
    g_GlobalSetting.m_lHeight = world_kit::SCREEN_H;
    // A blank profile of its own, in a user folder of the test's own.
    m_strOldUserFolder = g_GlobalSetting.m_szUserFolder;
    std::filesystem::create_directories(m_dir.Path() / "UserData");
    std::snprintf(g_GlobalSetting.m_szUserFolder, sizeof(g_GlobalSetting.m_szUserFolder), "%s",
                  (m_dir.Path() / "UserData").string().c_str());
#ifdef CORVANE_TEST_NO_SCENE
    m_scene.Install();
#else
    ASSERT_TRUE(g_pUserMgr->Init());
    ASSERT_NO_FATAL_FAILURE(m_scenes.Install(m_pEngine));
#endif
    ASSERT_TRUE(LoadSampleScene()) << ::testing::PrintToString(m_log.errors);
    ASSERT_TRUE(g_pMapMgr->IsLoaded());
    const POINT ptBase = g_pMapMgr->TileToScreen(Scene().m_ptBase);
    g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);

    // The test kinds over four of the game's.
    g_pThingMgr->SetThingClass(ThingKind::Actor, [] {
        return static_cast<IMapThing*>(new TestCreature(ThingKind::Actor));
    });
    g_pThingMgr->SetThingClass(ThingKind::Monster, [] {
        return static_cast<IMapThing*>(new TestCreature(ThingKind::Monster));
    });
    g_pThingMgr->SetThingClass(ThingKind::Goods, [] { return static_cast<IMapThing*>(new TestGoods); });
    g_pThingMgr->SetThingClass(ThingKind::Box, [] { return static_cast<IMapThing*>(new TestBox); });
}

inline void WorldTest::TearDown()
{
    if (!m_bReady)
        return;
#ifdef CORVANE_TEST_NO_SCENE
    m_scene.Uninstall();
#else
    g_pSceneMgr->Release();
    m_scenes.Uninstall();
    // What the scene leaves (goods) belongs to containers that are not here.
    CSceneMgrThing& registry = g_pSceneMgr->GetThingRegistry();
    while (!registry.GetThings().empty())
        IMapThing::Destroy(registry.GetThings().begin()->second);
#endif
    g_pThingMgr->RegisterThingClasses();
    g_ResLoader.ReleaseAllData();
    g_GlobalSetting.m_lWidth = m_lOldW;
    g_GlobalSetting.m_lHeight = m_lOldH;
    std::snprintf(g_GlobalSetting.m_szUserFolder, sizeof(g_GlobalSetting.m_szUserFolder), "%s",
                  m_strOldUserFolder.c_str());
    for (IFileSystem*& pFs : g_pFileSystem)
        pFs = nullptr;  // the engine's own
    if (m_pEngine)
        m_pEngine->Release();
    m_pEngine = nullptr;
    ClearEngineGlobals();
    Platform::Reset();
}

#ifndef CORVANE_TEST_NO_SCENE
inline void WorldTest::LoadOwnScene(const SceneInfo& info)
{
    ASSERT_NE(m_scenes.Get(), nullptr);
    m_scenes.Get()->PutScene(info);
    ASSERT_TRUE(g_pSceneMgr->LoadScene(info.m_lId)) << ::testing::PrintToString(m_log.errors);
    const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
    g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
}
#endif

inline void WorldTest::Tick(uint32_t uMs)
{
    while (uMs > 0) {
        const uint32_t uStep = uMs < 5 ? uMs : 5;
        m_clock.Advance(uStep);
        uMs -= uStep;
        g_pTimeAxis->OnCheck();
        g_pTimeAxisNormal->OnCheck();
    }
}

inline IMapThing* WorldTest::New(ThingKind eKind, const STestThingRecord& rec)
{
    return g_pThingMgr->CreateThing(eKind, &rec, sizeof(rec));
}

inline TestCreature* WorldTest::NewCreature(ThingKind eKind, const STestThingRecord& rec)
{
    return static_cast<TestCreature*>(New(eKind, rec));
}

inline IMapThing* WorldTest::Thing(int32_t lUID) const
{
    return g_pThingSceneHost->GetThing(lUID);
}

}  // namespace test
