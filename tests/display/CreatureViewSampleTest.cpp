// The sample set's hero and monster looks as creature views: every part loads, every action the
// figures have shows in all eight directions, they walk, are picked by their body and die.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/AniGroup.h"
#include "display/CreatureView.h"
#include "display/ViewProxy.h"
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

}  // namespace
