// The sample set's hero and monster looks as creature views: every part loads, every action the
// figures have shows in all eight directions, they walk, are picked by their body and die; and
// every look drawn by its own view in each of its actions (figures.bmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "display/ActorView.h"
#include "display/AniGroup.h"
#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "display/CreatureView.h"
#include "display/MapItemThing.h"
#include "display/MonsterView.h"
#include "display/ResLoader.h"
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
    for (const Case& c : {Case{10669, 5}, Case{1981, 4}}) {
        SCOPED_TRACE(c.lLook);
        TestView* pView = ViewOfLook(c.lLook, c.lCID);
        ASSERT_NE(pView, nullptr);
        int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
        ASSERT_TRUE(g_ResLoader.GetLookParts(c.lLook, ids, alphas, shifts));
        for (int32_t lPart = 0; lPart < VIEW_PARTS; ++lPart)
            if (ids[lPart] != 0) {
                EXPECT_NE(pView->GetLoadedPart(lPart), nullptr) << "part " << lPart;
            }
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
    EXPECT_TRUE(pView->IsInAction(1)) << "back in the hero's idle, the ready stance";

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

// A carried hero, the new-hero window's and the new-skill window's, is drawn by its preview,
// which shows action 1: every class's look, dressed in its parts, draws its ready stance and
// breathes on the normal axis while the world stands still.
TEST_F(CreatureViewSampleTest, EveryClassPreviewDrawsItsReadyStanceWhileTheWorldStands)
{
    constexpr int SIDE = 160;
    g_pTimeAxis->SetSpeed(0);
    for (int32_t lLook : {10669, 10666, 10667, 10668}) {
        SCOPED_TRACE(lLook);
        int32_t lType = -1;
        ASSERT_TRUE(g_ResLoader.GetLookType(lLook, &lType));
        int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
        ASSERT_TRUE(g_ResLoader.GetLookParts(lLook, ids, alphas, shifts));
        CActorPreView* p = g_pBasicMgr->CreateActorPreView(lType);
        ASSERT_NE(p, nullptr);
        for (int32_t i = 0; i < VIEW_PARTS; ++i)
            if (ids[i] != 0) {
                EXPECT_TRUE(p->SetPart(i, ids[i], shifts[i], alphas[i])) << "part " << i;
            }
        p->SetDir(4);
        EXPECT_EQ(p->GetViewFrame().lAction, 1);
        EXPECT_EQ(p->GetViewFrame().lFrameCount, 4);
        auto drawn = [&] {
            UseCanvas(SIDE, SIDE);
            p->Draw(m_pCanvas, POINT{SIDE / 2, SIDE - 30}, 4, 0);
            std::vector<uint16_t> px;
            for (int y = 0; y < SIDE; ++y)
                for (int x = 0; x < SIDE; ++x)
                    px.push_back(Pixel(x, y));
            return px;
        };
        const std::vector<uint16_t> first = drawn();
        EXPECT_GT(std::count_if(first.begin(), first.end(), [](uint16_t w) { return w != test::BACK; }), 400)
            << "the figure, not a speck";
        // The timer the preview was made with: its parts came after the action was set.
        Tick(static_cast<uint32_t>(g_ResLoader.GetTypeActionColumn(lType, 0)));
        EXPECT_EQ(p->GetViewFrame().lFrame, 1);
        EXPECT_NE(drawn(), first) << "the next breath";
        p->Release();
    }
    g_pTimeAxis->SetSpeed(1000);
}

// On the map a hero idles in its ready stance, which its look type has, and stops a walk in it;
// a monster's look type has no action 1, so it idles, and stops, in 0.
TEST_F(CreatureViewSampleTest, HeroesIdleInTheirReadyStanceAndMonstersInActionZero)
{
    struct Case {
        int32_t lLook, lCID, lIdle;
    };
    const Case cases[] = {
        {10669, CID_ACTOR_VIEW, 1},   {10666, CID_ACTOR_VIEW, 1},   {10667, CID_ACTOR_VIEW, 1},
        {10668, CID_ACTOR_VIEW, 1},   {1981, CID_MONSTER_VIEW, 0},  {1983, CID_MONSTER_VIEW, 0},
        {1992, CID_MONSTER_VIEW, 0},  {1994, CID_MONSTER_VIEW, 0},  {1901, CID_MONSTER_VIEW, 0},
        {1904, CID_MONSTER_VIEW, 0},  {10665, CID_MONSTER_VIEW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lLook);
        int32_t lType = -1;
        ASSERT_TRUE(g_ResLoader.GetLookType(c.lLook, &lType));
        EXPECT_EQ(g_ResLoader.IsTypeActionFlag(lType, 1), c.lIdle == 1);
        CCreatureView* pView = nullptr;
        if (c.lCID == CID_MONSTER_VIEW) {
            pView = static_cast<CCreatureView*>(g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &c.lLook, sizeof(c.lLook)));
        } else {
            pView = static_cast<CCreatureView*>(g_pBasicMgr->CreateItem(CID_ACTOR_VIEW, &lType, sizeof(lType)));
            int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
            ASSERT_TRUE(g_ResLoader.GetLookParts(c.lLook, ids, alphas, shifts));
            for (int32_t i = 0; i < VIEW_PARTS && pView; ++i) {
                pView->OnCommand(ViewCmd::SetDefaultBodyPart, i, ids[i]);
                pView->OnCommand(ViewCmd::SetBodyPartParam, i, shifts[i]);
            }
        }
        ASSERT_NE(pView, nullptr);
        pView->StartIdle();
        EXPECT_TRUE(pView->IsInAction(c.lIdle));
        EXPECT_EQ(pView->GetViewFrame().lAction, c.lIdle);
        pView->StartMove();
        EXPECT_TRUE(pView->IsInAction(4));
        pView->StopMove();
        EXPECT_TRUE(pView->IsInAction(c.lIdle)) << "back from the walk";
        EXPECT_EQ(pView->GetViewFrame().lAction, c.lIdle);
        pView->Release();
    }
}

// The winged guardian of the cut-scene only flies: its look type has the idle alone, a wing beat
// in each of eight directions, and it stands far taller than any other figure; guardian.bmp shows
// it in every direction.
TEST_F(CreatureViewSampleTest, TheGuardianBeastFliesInEightDirectionsAndTowersOverTheOthers)
{
    const int32_t lLook = 1995;
    int32_t lType = -1;
    ASSERT_TRUE(g_ResLoader.GetLookType(lLook, &lType));
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
        EXPECT_EQ(g_ResLoader.IsTypeActionFlag(lType, a), a == 0) << "action " << a;
    auto* pView = static_cast<CCreatureView*>(g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &lLook, sizeof(lLook)));
    ASSERT_NE(pView, nullptr);
    pView->SetFlag(MAP_ITEM_FLAG_SHOW_HIDDEN);
    EXPECT_GE(pView->GetCrtHeight(), 180);
    const int32_t lBrute = 1992;  // the tallest of the rest
    CMapItem* pBrute = g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &lBrute, sizeof(lBrute));
    ASSERT_NE(pBrute, nullptr);
    EXPECT_GT(pView->GetCrtHeight(), 2 * static_cast<CCreatureView*>(pBrute)->GetCrtHeight());
    pBrute->Release();
    constexpr int CELL = 340;
    UseCanvas(CELL * VIEW_DIRS / 2, 2 * 300);
    pView->SetItemPropNum(ViewProp::Action, 0);
    // The parts load as the view first draws; each turn after that sets up its groups.
    pView->Draw(m_pCanvas, POINT{-1000, -1000}, 0);
    for (int32_t i = 1; i <= VIEW_DIRS; ++i) {
        const int32_t d = i % VIEW_DIRS;
        pView->SetFacing(d);
        EXPECT_NE(pView->GetFrameGroup(3), -1) << "dir " << d;
        EXPECT_EQ(pView->GetFrameCount(), 4) << "dir " << d;
        pView->SetCurFrame(0);
        pView->Draw(m_pCanvas, POINT{(d % 4) * CELL + CELL / 2, (d / 4) * 300 + 285}, 0);
    }
    const std::string strPath = (std::filesystem::path(test::OutputFolder()) / "guardian.bmp").string();
    EXPECT_TRUE(m_pCanvas->SaveToFile(strPath.c_str()));
    pView->Release();
}

// A shifted look is its figure in another colour: drawn alike, it covers the same pixels in other
// colours. The boss's clone is the boss gone pale and blue, a ghost of it.
TEST_F(CreatureViewSampleTest, ShiftedLooksShowTheirFigureInAnotherColour)
{
    constexpr uint16_t EMPTY = 0x4208;
    struct Drawn {
        std::vector<bool> mask;
        long r = 0, g = 0, b = 0, n = 0;
    };
    auto draw = [&](int32_t lLook) {
        Drawn out;
        auto* pView = static_cast<CCreatureView*>(g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &lLook, sizeof(lLook)));
        EXPECT_NE(pView, nullptr) << lLook;
        if (!pView)
            return out;
        pView->SetFlag(MAP_ITEM_FLAG_SHOW_HIDDEN);
        UseCanvas(260, 240, EMPTY);
        pView->StartAction(0, nullptr);
        pView->SetFacing(3);
        pView->SetCurFrame(0);
        pView->Draw(m_pCanvas, POINT{130, 200}, 0);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 260; ++x) {
                const uint16_t w = Pixel(x, y);
                out.mask.push_back(w != EMPTY);
                if (w == EMPTY)
                    continue;
                out.r += (w >> 11) * 255 / 31, out.g += ((w >> 5) & 63) * 255 / 63, out.b += (w & 31) * 255 / 31;
                ++out.n;
            }
        pView->Release();
        return out;
    };
    struct Case {
        int32_t lLook, lShifted;
    };
    for (const Case& c : {Case{1901, 1902}, Case{1903, 1910}, Case{1903, 1913}, Case{1904, 1905}, Case{1904, 1908},
                          Case{1904, 1916}, Case{1984, 1912}}) {
        SCOPED_TRACE(std::to_string(c.lLook) + " and " + std::to_string(c.lShifted));
        const Drawn base = draw(c.lLook), shifted = draw(c.lShifted);
        ASSERT_GT(base.n, 200);
        EXPECT_EQ(base.mask, shifted.mask) << "the same figure";
        EXPECT_TRUE(base.r != shifted.r || base.g != shifted.g || base.b != shifted.b) << "in another colour";
        if (c.lShifted == 1902) {
            EXPECT_GT(shifted.r + shifted.g + shifted.b, (base.r + base.g + base.b) * 3 / 2) << "pale";
            EXPECT_GT(shifted.b, shifted.r) << "blue";
            EXPECT_GT(base.r, base.b) << "the boss itself is red";
        }
    }
}

// The sword in the ground never walks: its look type has no walk, and a view told to walk it
// keeps showing its idle (as the tower does), in every direction.
TEST_F(CreatureViewSampleTest, TheSwordInTheGroundHasNoWalkAndShowsItsIdleWhenToldToWalk)
{
    const int32_t lLook = 1909;
    int32_t lType = -1;
    ASSERT_TRUE(g_ResLoader.GetLookType(lLook, &lType));
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
        EXPECT_EQ(g_ResLoader.IsTypeActionFlag(lType, a), a == 0 || a == 2 || a == 3 || a == 8) << "action " << a;
    auto* pView = static_cast<CCreatureView*>(g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &lLook, sizeof(lLook)));
    ASSERT_NE(pView, nullptr);
    pView->SetFlag(MAP_ITEM_FLAG_SHOW_HIDDEN);
    auto drawn = [&](int32_t lAction, int32_t lDir) {
        UseCanvas(160, 160);
        pView->StartAction(lAction, nullptr);
        pView->SetFacing(lDir);
        pView->SetCurFrame(0);
        pView->Draw(m_pCanvas, POINT{80, 140}, 0);
        std::vector<uint16_t> px;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                px.push_back(Pixel(x, y));
        return px;
    };
    for (int32_t d : {0, 3, 6}) {
        SCOPED_TRACE(d);
        const std::vector<uint16_t> idle = drawn(0, d);
        EXPECT_TRUE(std::any_of(idle.begin(), idle.end(), [](uint16_t w) { return w != test::BACK; }));
        EXPECT_EQ(drawn(4, d), idle);
    }
    pView->Release();
}

// The level track's runner: a preview that stands and walks and nothing else, half the fast
// beast's size and in its colours (every colour it shows, the fast beast shows too).
TEST_F(CreatureViewSampleTest, TheTrackRunnerIsASmallFastBeastThatStandsAndWalks)
{
    constexpr int32_t RUNNER = 10783, FAST_BEAST = 1982;
    int32_t lType = -1;
    ASSERT_TRUE(g_ResLoader.GetLookType(RUNNER, &lType));
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
        EXPECT_EQ(g_ResLoader.IsTypeActionFlag(lType, a), a == 0 || a == 4) << "action " << a;
    struct SDrawn {
        std::vector<uint16_t> colours;
        int nTop = 160, nBottom = -1;
    };
    auto drawn = [&](int32_t lLook, int32_t lState) {
        SDrawn out;
        CMonsterPreView* p = g_pBasicMgr->CreateMonsterPreView(lLook);
        EXPECT_NE(p, nullptr) << lLook;
        if (!p)
            return out;
        p->SetDir(2);
        p->SetState(lState);
        UseCanvas(160, 160);
        p->Draw(m_pCanvas, POINT{80, 120}, 4, 0);
        p->Release();
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                if (const uint16_t w = Pixel(x, y); w != test::BACK) {
                    out.colours.push_back(w);
                    out.nTop = std::min(out.nTop, y);
                    out.nBottom = std::max(out.nBottom, y);
                }
        std::sort(out.colours.begin(), out.colours.end());
        out.colours.erase(std::unique(out.colours.begin(), out.colours.end()), out.colours.end());
        return out;
    };
    for (int32_t lState : {0, 4}) {
        SCOPED_TRACE(lState);
        const SDrawn runner = drawn(RUNNER, lState), beast = drawn(FAST_BEAST, lState);
        ASSERT_FALSE(runner.colours.empty());
        EXPECT_NEAR((runner.nBottom - runner.nTop + 1) * 2, beast.nBottom - beast.nTop + 1, 4);
        EXPECT_TRUE(std::includes(beast.colours.begin(), beast.colours.end(), runner.colours.begin(), runner.colours.end()));
    }
}

// Every look of the sample set by its own view, in each action its look type has, facing right
// (2) and down (4), at the action's middle frame: one row a look, written as figures.bmp. Each
// cell must show something, and the two facings of an action must differ.
TEST_F(CreatureViewSampleTest, EveryLookShowsItsActionsFacingRightAndDown)
{
    struct Look {
        int32_t lLook, lCID;
    };
    const Look looks[] = {
        {10669, CID_ACTOR_VIEW}, {10666, CID_ACTOR_VIEW}, {10667, CID_ACTOR_VIEW}, {10668, CID_ACTOR_VIEW},
        {10675, CID_ACTOR_VIEW}, {10676, CID_ACTOR_VIEW}, {10677, CID_ACTOR_VIEW}, {10678, CID_ACTOR_VIEW},
        {1981, CID_MONSTER_VIEW}, {1982, CID_MONSTER_VIEW}, {1983, CID_MONSTER_VIEW}, {1984, CID_MONSTER_VIEW},
        {1985, CID_MONSTER_VIEW}, {1986, CID_MONSTER_VIEW}, {1987, CID_MONSTER_VIEW}, {1989, CID_MONSTER_VIEW},
        {1990, CID_MONSTER_VIEW}, {1991, CID_MONSTER_VIEW}, {1992, CID_MONSTER_VIEW}, {1993, CID_MONSTER_VIEW},
        {1994, CID_MONSTER_VIEW}, {10665, CID_MONSTER_VIEW}, {1999, CID_MONSTER_VIEW},
        // The devil's host.
        {1901, CID_MONSTER_VIEW}, {1902, CID_MONSTER_VIEW}, {1903, CID_MONSTER_VIEW}, {1904, CID_MONSTER_VIEW},
        {1905, CID_MONSTER_VIEW}, {1906, CID_MONSTER_VIEW}, {1907, CID_MONSTER_VIEW}, {1908, CID_MONSTER_VIEW},
        {1909, CID_MONSTER_VIEW}, {1910, CID_MONSTER_VIEW}, {1911, CID_MONSTER_VIEW}, {1912, CID_MONSTER_VIEW},
        {1913, CID_MONSTER_VIEW}, {1914, CID_MONSTER_VIEW}, {1915, CID_MONSTER_VIEW}, {1916, CID_MONSTER_VIEW},
    };
    constexpr uint16_t EMPTY = 0x4208;
    struct Row {
        CCreatureView* pView;
        std::vector<int32_t> actions;
        int nTop, nHeight, nCellW;
    };
    std::vector<Row> rows;
    int nHeight = 0, nWidth = 0;
    for (const Look& l : looks) {
        SCOPED_TRACE(l.lLook);
        int32_t lType = -1;
        ASSERT_TRUE(g_ResLoader.GetLookType(l.lLook, &lType));
        CCreatureView* pView = nullptr;
        if (l.lCID == CID_MONSTER_VIEW) {
            pView = static_cast<CCreatureView*>(g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &l.lLook, sizeof(l.lLook)));
        } else {
            // A hero wears the look's parts over its class's look type.
            pView = static_cast<CCreatureView*>(g_pBasicMgr->CreateItem(CID_ACTOR_VIEW, &lType, sizeof(lType)));
            int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
            ASSERT_TRUE(g_ResLoader.GetLookParts(l.lLook, ids, alphas, shifts));
            for (int32_t i = 0; i < VIEW_PARTS && pView; ++i) {
                pView->OnCommand(ViewCmd::SetDefaultBodyPart, i, ids[i]);
                pView->OnCommand(ViewCmd::SetBodyPartParam, i, shifts[i]);
            }
        }
        ASSERT_NE(pView, nullptr);
        pView->SetFlag(MAP_ITEM_FLAG_SHOW_HIDDEN);  // not waiting for the fade-in
        Row row{pView, {}, nHeight, 0, 0};
        for (int32_t a = 0; a < VIEW_ACTIONS; ++a)
            if (g_ResLoader.IsTypeActionFlag(lType, a))
                row.actions.push_back(a);
        EXPECT_GE(row.actions.size(), 4u);
        // Room for a raised club above the standing height, and for the length it lies at.
        row.nHeight = std::max(64, pView->GetCrtHeight() * 13 / 10 + 30);
        row.nCellW = std::max(96, pView->GetCrtHeight() * 17 / 10);
        nHeight += row.nHeight;
        nWidth = std::max(nWidth, static_cast<int>(2 * row.actions.size()) * row.nCellW);
        rows.push_back(std::move(row));
    }
    UseCanvas(nWidth, nHeight, EMPTY);
    for (const Row& row : rows) {
        int x = 0;
        for (int32_t a : row.actions)
            for (int32_t d : {2, 4}) {
                row.pView->StartAction(a, nullptr);
                row.pView->SetFacing(d);
                row.pView->SetCurFrame(row.pView->GetFrameCount() / 2);
                row.pView->Draw(m_pCanvas, POINT{x + row.nCellW / 2, row.nTop + row.nHeight - 18}, 0);
                x += row.nCellW;
            }
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(looks[r].lLook);
        const Row& row = rows[r];
        std::vector<std::vector<uint16_t>> cells;
        for (size_t c = 0; c < 2 * row.actions.size(); ++c) {
            std::vector<uint16_t> cell;
            for (int y = row.nTop; y < row.nTop + row.nHeight; ++y)
                for (int x = static_cast<int>(c) * row.nCellW; x < static_cast<int>(c + 1) * row.nCellW; ++x)
                    cell.push_back(Pixel(x, y));
            const int32_t lAction = row.actions[c / 2], lDir = c % 2 ? 4 : 2;
            EXPECT_TRUE(std::any_of(cell.begin(), cell.end(), [](uint16_t w) { return w != EMPTY; }))
                << "action " << lAction << " dir " << lDir << " is blank";
            if (lDir == 4) {
                EXPECT_FALSE(cell == cells.back()) << "action " << lAction << " looks the same both ways";
            }
            cells.push_back(std::move(cell));
        }
    }
    const std::string strPath = (std::filesystem::path(test::OutputFolder()) / "figures.bmp").string();
    EXPECT_TRUE(m_pCanvas->SaveToFile(strPath.c_str()));
    EXPECT_GT(std::filesystem::file_size(strPath), 54u);
    for (Row& row : rows)
        row.pView->Release();
}

}  // namespace
