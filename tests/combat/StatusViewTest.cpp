// Statuses shown on a monster's own view: a status that forces the death action plays it and
// holds its last frame while the monster lives, gives the idle back when it ends, and the
// monster still dies as any other, whether the status has ended or not.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/ActionId.h"
#include "display/BasicMgr.h"
#include "display/CreatureView.h"
#include "display/ViewCmd.h"
#include "tests/support/StatusKit.h"
#include "tests/support/OverlayResMgr.h"

namespace {

using test::TestCreature;

constexpr int32_t MONSTER_LOOK = 1981;  // look type 1: a death of its own
constexpr int32_t DOWN = 80001;         // shows status view 80001
constexpr int32_t DOWN_MS = 4000;

const char* const STATUSES = R"(
Down : status #80001 {
    Time = 4000
    LightEffect = 80001
}
)";

class StatusViewTest : public test::StatusWorldTest {
protected:
    void SetUp() override
    {
        StatusWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Load("", STATUSES)) << ::testing::PrintToString(m_log.errors);
        m_dir.Write("Extra/StatusView.res", "S80001 #80001 {\nStatus_DoAction = 3, 1\n}\n");
        m_res.m_pExtra = m_pEngine->CreateResMgr((m_dir.Path() / "Extra").string().c_str(), 0);
        ASSERT_NE(m_res.m_pExtra, nullptr);
        m_res.m_pBase = g_pResMgr;
        m_bOverlay = true;
        // The map's items hold cached pictures: the scene goes while the data is loaded again.
        CloseScene();
        g_ResLoader.ReleaseAllData();
        g_pResMgr = &m_res;
        ASSERT_TRUE(g_ResLoader.LoadAllData());
        ASSERT_TRUE(LoadSampleScene());
        ASSERT_TRUE(g_pMapMgr->IsLoaded());
        const POINT ptBase = g_pMapMgr->TileToScreen(Scene().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    }
    void TearDown() override
    {
        if (m_bOverlay) {
            CloseScene();
            g_ResLoader.ReleaseAllData();
            g_pResMgr = m_res.m_pBase;
        }
        StatusWorldTest::TearDown();
    }

    // A monster with a status part and a monster view of its own, the view watched.
    TestCreature* Monster(POINT ptTile)
    {
        TestCreature* pCrt = Crt(ThingKind::Monster, ptTile);
        if (!pCrt)
            return nullptr;
        CMapItem* pStandIn = pCrt->GetView();
        pStandIn->SetThing(nullptr);
        pStandIn->Release();
        int32_t lLook = MONSTER_LOOK;
        CMapItem* pItem = g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &lLook, sizeof(lLook));
        pCrt->SetView(pItem);
        if (!pItem)
            return nullptr;
        pItem->SetThing(pCrt);
        pItem->AddToMap(ptTile);
        pCrt->UpdateView();
        m_pView = static_cast<CCreatureView*>(pItem);
        m_pView->AddWatch(&m_pView);
        return pCrt;
    }
    // Long enough for the forced death to play all its frames.
    uint32_t DeathMs() const
    {
        const SViewFrame& frame = m_pView->GetViewFrame();
        return static_cast<uint32_t>((frame.lFrameCount + 2) * m_pView->GetActionPeriod());
    }

    test::OverlayResMgr m_res{"StatusView.res"};
    CCreatureView* m_pView = nullptr;

private:
    bool m_bOverlay = false;
};

TEST_F(StatusViewTest, ForcedDeathHoldsItsLastFrameWhileTheMonsterLivesAndTheMonsterStillDies)
{
    for (bool bStatusEnds : {true, false}) {
        SCOPED_TRACE(bStatusEnds ? "the status ends first" : "dying with the status on");
        TestCreature* pCrt = Monster(POINT{96, 95});
        ASSERT_NE(pCrt, nullptr);
        ASSERT_NE(m_pView, nullptr);
        const int32_t lUID = pCrt->GetUID();
        const size_t nErrors = m_log.errors.size();
        ASSERT_TRUE(Part(pCrt)->AddStatus(DOWN, 0));
        ASSERT_TRUE(m_pView->IsInAction(ToInt(ActionId::Die)));
        const uint32_t uDeathMs = DeathMs();
        ASSERT_LT(uDeathMs, static_cast<uint32_t>(DOWN_MS));
        Tick(uDeathMs);
        ASSERT_NE(m_pView, nullptr) << "the monster still holds it";
        EXPECT_EQ(pCrt->GetView(), m_pView);
        EXPECT_TRUE(m_pView->IsInAction(ToInt(ActionId::Die)));
        EXPECT_EQ(m_pView->GetViewFrame().lFrame, m_pView->GetViewFrame().lFrameCount - 1);
        pCrt->AddCrtPropNum(CrtProp::HP, -10);  // the bar shows on the same view
        if (bStatusEnds) {
            Tick(DOWN_MS);
            EXPECT_TRUE(Held(pCrt).empty());
            ASSERT_NE(m_pView, nullptr);
            EXPECT_TRUE(m_pView->IsInAction(ToInt(ActionId::Idle)));
        }
        pCrt->Die();
        EXPECT_EQ(Thing(lUID), nullptr);
        ASSERT_NE(m_pView, nullptr) << "the death plays on its own";
        EXPECT_TRUE(m_pView->IsDying());
        Tick(CCreatureView::TICK_MS * (CCreatureView::DIE_TICKS + 2));
        EXPECT_EQ(m_pView, nullptr) << "gone once its death has played";
        EXPECT_EQ(m_log.errors.size(), nErrors) << ::testing::PrintToString(m_log.errors);
    }
}

}  // namespace
