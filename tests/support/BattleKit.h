// A battle over the world kit from the built packs: the real configuration, status and skill
// managers, every thing kind's real class, 25 ms frames of the three time axes, and a screen to
// save moments on. The scene is closed before the managers go.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/SkillMgr.h"
#include "combat/StatusMgr.h"
#include "engine/KxEngine.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/WorldKit.h"
#include "world/Actor.h"
#include "world/Box.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"
#include "world/HuZhao.h"
#include "world/MagicEle.h"
#include "world/MgcEleMakeTh.h"
#include "world/Monster.h"
#include "world/Soul.h"
#include "world/Trap.h"

namespace test {

// The tile of a placement cell: every second column back from the battle's right edge, every
// second row from just above its top.
inline POINT CellTile(POINT ptCell)
{
    const RECT rc = g_pThingSceneHost->GetBattleRect();
    return POINT{rc.right - (2 * ptCell.x - 2), rc.top - 2 + 2 * ptCell.y};
}

// A frame of the game loop.
inline constexpr uint32_t BATTLE_FRAME_MS = 25;

class BattleWorldTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartBattle());
    }

    void TearDown() override
    {
        StopBattle();
        WorldTest::TearDown();
        AfterWorld();
    }

    // Closes what the test keeps before the scene goes; the things go first, while their hosts
    // and tables are still here.
    virtual void BeforeSceneClose() {}

    void StartBattle()
    {
        g_pTimeAxisMapSkill = m_pEngine->CreateTimeAxis();
        ASSERT_NE(g_pTimeAxisMapSkill, nullptr);
        g_pTimeAxisMapSkill->OnCheck();
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        m_pOldConfig = g_pConfigMgr;
        m_pConfig = std::make_unique<CConfigMgr>();
        g_pConfigMgr = m_pConfig.get();
        ASSERT_TRUE(m_pConfig->Init()) << ::testing::PrintToString(m_log.errors);
        ASSERT_TRUE(g_pStatusMgr->Init()) << ::testing::PrintToString(m_log.errors);
        m_pOldSkills = g_pSkillMgr;
        m_pSkills = std::make_unique<CSkillMgr>();
        g_pSkillMgr = m_pSkills.get();
        ASSERT_TRUE(m_pSkills->Init()) << ::testing::PrintToString(m_log.errors);
        // The world kit puts every kind back as it found it.
        g_pThingMgr->SetThingClass(ThingKind::Actor, [] { return static_cast<IMapThing*>(new CActor); });
        g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new CMonster); });
        g_pThingMgr->SetThingClass(ThingKind::Goods, [] { return static_cast<IMapThing*>(new CGoods); });
        g_pThingMgr->SetThingClass(ThingKind::MagicEle, [] { return static_cast<IMapThing*>(new CMagicEle); });
        g_pThingMgr->SetThingClass(ThingKind::MagicEleDam, [] { return static_cast<IMapThing*>(new CMagicEleDam); });
        g_pThingMgr->SetThingClass(ThingKind::Box, [] { return static_cast<IMapThing*>(new CBox); });
        g_pThingMgr->SetThingClass(ThingKind::SoulExp, [] { return static_cast<IMapThing*>(new CSoulExp); });
        g_pThingMgr->SetThingClass(ThingKind::SoulCure, [] { return static_cast<IMapThing*>(new CSoulCure); });
        g_pThingMgr->SetThingClass(ThingKind::MgcEleMakeTh, [] { return static_cast<IMapThing*>(new CMgcEleMakeTh); });
        g_pThingMgr->SetThingClass(ThingKind::Trap, [] { return static_cast<IMapThing*>(new CTrap); });
        g_pThingMgr->SetThingClass(ThingKind::HuZhao, [] { return static_cast<IMapThing*>(new CHuZhao); });
        ASSERT_NO_FATAL_FAILURE(m_screen.Start());
        m_bBattle = true;
    }

    void StopBattle()
    {
        if (!m_bBattle)
            return;
        m_bBattle = false;
        BeforeSceneClose();
        CloseScene();
        m_screen.Stop();
    }

    void AfterWorld()
    {
        g_pStatusMgr->Release();
        m_pSkills.reset();
        if (m_pOldSkills)
            g_pSkillMgr = m_pOldSkills;
        m_pConfig.reset();
        if (m_pOldConfig)
            g_pConfigMgr = m_pOldConfig;
        m_pOldSkills = nullptr;
        m_pOldConfig = nullptr;
    }

    // A fresh world, clock and seed, as a second run of the program would have.
    void Restart(uint32_t uSeed)
    {
        TearDown();
        Platform::UseManualClock(1000);
        m_random.Reseed(uSeed);
        SetUp();
    }

    // One frame of the game loop: the clock moves on and the three axes run.
    void Frame()
    {
        m_clock.Advance(BATTLE_FRAME_MS);
        g_pTimeAxis->OnCheck();
        g_pTimeAxisMapSkill->OnCheck();
        g_pTimeAxisNormal->OnCheck();
    }

    void Draw()
    {
        ICanvas* pScreen = m_screen.Get();
        pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(pScreen);
        g_pMapMgr->DrawTopLayer(pScreen);
    }

    void Save(const char* szName)
    {
        Draw();
        EXPECT_TRUE(m_screen.Get()->SaveToFile((std::string(OutputFolder()) + "/" + szName).c_str()));
    }

    BattleScreen m_screen;
    std::unique_ptr<CConfigMgr> m_pConfig;
    std::unique_ptr<CSkillMgr> m_pSkills;
    CConfigMgr* m_pOldConfig = nullptr;
    CSkillMgr* m_pOldSkills = nullptr;
    bool m_bBattle = false;
};

}  // namespace test
