// The sample set's hero and monster looks as creature views: every part loads, every action the
// figures have shows in all eight directions, they walk, are picked by their body and die.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/ActorView.h"
#include "display/AniGroup.h"
#include "display/BasicMgr.h"
#include "display/CreatureView.h"
#include "display/MapItemThing.h"
#include "display/ViewProxy.h"
#include "display/ViewSkillHost.h"
#include "engine/Canvas.h"
#include "tests/support/ActorViewKit.h"
#include "tests/support/CreatureViewKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/SamplePacks.h"

namespace {

using test::TestView;

class CreatureViewSampleTest : public test::CreatureViewTest {
protected:
    void SetUp() override
    {
        CreatureViewTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!test::SamplePacksMade())
            GTEST_SKIP() << "no sample packs in the run folder";
        ASSERT_TRUE(test::OpenSamplePacks(m_pEngine));
        ASSERT_TRUE(g_ResLoader.LoadAllData());
    }

    void TearDown() override
    {
        for (IFileSystem*& pFs : g_pFileSystem)
            pFs = nullptr;  // the engine's own
        CreatureViewTest::TearDown();
    }

    // A view of the look with the look's parts and palette shifts, on the map.
    TestView* ViewOfLook(int32_t lLook, int32_t lCID)
    {
        int32_t lType = -1;
        if (!g_ResLoader.GetLookType(lLook, &lType))
            return nullptr;
        int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
        if (!g_ResLoader.GetLookParts(lLook, ids, alphas, shifts))
            return nullptr;
        TestView* pView = new TestView(lType, lCID);
        for (int32_t i = 0; i < VIEW_PARTS; ++i) {
            pView->OnCommand(ViewCmd::SetDefaultBodyPart, i, ids[i]);
            pView->OnCommand(ViewCmd::SetBodyPartParam, i, shifts[i]);
        }
        pView->AddToMap(POINT{20, 20});
        return pView;
    }
};

TEST_F(CreatureViewSampleTest, HeroAndMonsterShowEveryActionInEightDirectionsWalkAndDie)
{
    struct Case {
        int32_t lLook, lCID;
    };
    for (const Case& c : {Case{10665, 5}, Case{1981, 4}}) {
        SCOPED_TRACE(c.lLook);
        TestView* pView = ViewOfLook(c.lLook, c.lCID);
        ASSERT_NE(pView, nullptr);
        for (int32_t lPart : VIEW_FRAME_PARTS)
            EXPECT_NE(pView->GetLoadedPart(lPart), nullptr) << "part " << lPart;
        EXPECT_GT(pView->GetMoveDelay(), 1);
        EXPECT_GT(pView->GetCrtHeight(), 0);

        for (int32_t lAction : {0, 2, 3, 4, 8}) {
            pView->SetItemPropNum(ViewProp::Action, lAction);
            for (int32_t d = 0; d < VIEW_DIRS; ++d) {
                pView->SetFacing(d);
                EXPECT_EQ(pView->GetFacing(), d);
                EXPECT_NE(pView->GetFrameGroup(3), -1) << "action " << lAction << " dir " << d;
                EXPECT_GT(pView->GetFrameCount(), 0) << "action " << lAction << " dir " << d;
            }
        }
        pView->SetItemPropNum(ViewProp::Action, 0);
        pView->SetFacing(4);

        // Picked at its middle, not beside it nor below its feet.
        const int32_t lMid = -pView->GetCrtHalfHeight();
        EXPECT_TRUE(pView->HitTest(RECT{-3, lMid - 3, 3, lMid + 3}));
        EXPECT_FALSE(pView->HitTest(RECT{-3, 60, 3, 66}));
        EXPECT_FALSE(pView->HitTest(RECT{200, lMid - 3, 206, lMid + 3}));

        POINT ptFrom, ptTo;
        pView->GetRealWorld(ptFrom);
        CViewProxy(pView).SetDir(2);
        Tick(400);
        pView->GetRealWorld(ptTo);
        const float fExpect = 400.0f * pView->GetDirVec(2)[0] / static_cast<float>(pView->GetMoveDelay());
        EXPECT_NEAR(ptTo.x - ptFrom.x, fExpect, 0.5f);
        EXPECT_EQ(ptTo.y, ptFrom.y);

        CCreatureView* pWatch = pView;
        pView->AddWatch(&pWatch);
        const int nAdds = m_Items.m_nAdds;
        CViewProxy(pView).Die();
        Ticks(91);
        EXPECT_EQ(pWatch, nullptr);
        EXPECT_EQ(m_Items.m_nAdds, nAdds + 1) << "the death effect of the sample look types";
        Ticks(100);  // the effect plays out
    }
}

TEST_F(CreatureViewSampleTest, SampleHeroAttacksAtItsHitFrameAndIsOutlinedAtTheScreensSize)
{
    int32_t lType = -1;
    ASSERT_TRUE(g_ResLoader.GetLookType(10666, &lType));
    int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
    ASSERT_TRUE(g_ResLoader.GetLookParts(10666, ids, alphas, shifts));
    auto* pView = static_cast<CActorView*>(g_pBasicMgr->CreateItem(CID_ACTOR_VIEW, &lType, sizeof(lType)));
    ASSERT_NE(pView, nullptr);
    for (int32_t i = 0; i < VIEW_PARTS; ++i) {
        pView->OnCommand(ViewCmd::SetDefaultBodyPart, i, ids[i]);
        pView->OnCommand(ViewCmd::SetBodyPartParam, i, shifts[i]);
    }
    pView->AddToMap(POINT{20, 20});
    test::HitRecorder hits;
    hits.m_pView = pView;
    IViewSkillHost* pOldHost = g_pViewSkillHost;
    g_pViewSkillHost = &hits;
    pView->SetThing(reinterpret_cast<IMapItemThing*>(&hits));

    // The look type's attack: two cycles, each hit on the data's fourth frame.
    SActParam attack = MakeActParam();
    attack.lHits = 2;
    attack.AttackData.pSkill = reinterpret_cast<CSkill*>(&attack);
    pView->StartAction(8, &attack);
    const int32_t lPeriod = pView->GetActionPeriod();
    EXPECT_GT(lPeriod, 0);
    for (int i = 0; i < 40 && pView->IsInAction(8); ++i)
        Tick(static_cast<uint32_t>(lPeriod));
    EXPECT_EQ(hits.frames, (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(pView->IsInAction(0));

    // A game-sized temporary canvas: the outline is found around its middle.
    IBitmap* pTempBitmap = g_pCanvasMgr->CreateIBitmap();
    ASSERT_TRUE(pTempBitmap->Create(1024, 600));
    ICanvas* pTemp = g_pCanvasMgr->CreateICanvas();
    pTemp->SetTarget(pTempBitmap);
    g_pTempScreen = pTemp;
    UseCanvas(200, 200);
    pView->SetFlag(MAP_ITEM_FLAG_VIEW_16 | MAP_ITEM_FLAG_SHOW_HIDDEN);
    pView->DrawTop(m_pCanvas, POINT{100, 150}, 0);
    int nYellow = 0, nFigure = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            nYellow += Pixel(x, y) == 0xFFE0 ? 1 : 0;
            nFigure += Pixel(x, y) != test::BACK ? 1 : 0;
        }
    EXPECT_GT(nYellow, 20);
    EXPECT_GT(nFigure, 2 * nYellow) << "an outline, not a filled box";
    g_pTempScreen = nullptr;
    pTemp->Release();
    pTempBitmap->Release();
    g_pViewSkillHost = pOldHost;
    pView->Release();
}

}  // namespace
