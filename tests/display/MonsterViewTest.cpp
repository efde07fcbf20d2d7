// The monster view on a manual clock: made from its look, its counted plays, idle variant,
// hiding attacks, clamped walk and the death that ends it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/ActionId.h"
#include "display/BasicMgr.h"
#include "engine/Canvas.h"
#include "display/MonsterView.h"
#include "tests/support/ActorViewKit.h"
#include "tests/support/SeededRandom.h"

namespace {

// Each test starts with freshly written look and frame data for two usable looks, and gets its
// monsters from NewMonster, which also wires up the hit recorder and the deletion watch. Time
// passes only through Tick, so frames, hits and periods can be compared exactly.
class MonsterViewTest : public test::ActorViewTest {
protected:
    static constexpr int32_t MST_BODY = 611;  // 4 frames an action, 8 for the attack 8
    static constexpr int32_t LOOK_VARIANT = 1981;  // look type 0: has the idle variant 18
    static constexpr int32_t LOOK_PLAIN = 1982;    // look type 1: no variant
    // The look record exists, but its type 400 is not in the type table, which holds only 0 and 1,
    // so creation must fail.
    static constexpr int32_t LOOK_TYPE_400 = 1990;
    // No look record is written under this id, so creation must fail here too.
    static constexpr int32_t LOOK_NO_RECORD = 1995;

    // The order matters: the frame data and then the tables are written first, and LoadAllData
    // reads them last. False from any step stops SetUp before a test can run on half the data.
    bool LoadMonsterData()
    {
        test::ActorLook variant;
        variant.has = {0, 2, 3, 4, 7, 8, 18};
        variant.period = {{0, 10}, {2, 10}, {3, 10}, {8, 40}, {18, 10}};
        // The record counts frames from one: the 5 here shows up in the tests as a hit at frame 4.
        variant.hitFrame = {{8, 5}};
        // The copy keeps the period for action 18, but with 18 left out of its action list the
        // look has no idle variant.
        test::ActorLook plain = variant;
        plain.has = {0, 2, 3, 4, 7, 8};
        // Only the attack is longer than four frames; its hit frame 5 would lie past the end of a
        // shorter action.
        AddActionPart(MST_BODY, {{0, FRAMES}, {2, FRAMES}, {3, FRAMES}, {4, FRAMES}, {7, FRAMES},
                                 {8, ATTACK_FRAMES}, {18, FRAMES}},
                      8, 12);
        if (!WriteData())
            return false;
        std::vector<kx::SResTableItem> types;
        std::vector<SFrameSortEntry> sorts;
        for (const test::ActorLook& t : {variant, plain}) {
            // The id is the table's size before the push, so variant becomes type 0 and plain type
            // 1, the numbers the look records refer to. The sort entries are pushed in the same
            // order.
            types.push_back({static_cast<uint32_t>(types.size()), test::ActorLookBytes(t), {}});
            SFrameSortEntry e;
            e.byActions = CREATURE_ACTIONS;
            e.byDirections = 8;
            e.byFrames = 1;
            sorts.push_back(e);
        }
        // Builds one look record: four raw bytes hold the type, and a nested item marked with part
        // 3 carries the body resource in its child. GetPartRes(3) must later give that resource
        // back.
        auto look = [](uint32_t dwId, int32_t lType) {
            std::vector<uint8_t> type(4), res(4);
            std::memcpy(type.data(), &lType, 4);
            std::memcpy(res.data(), &MST_BODY, 4);
            kx::SResTableItem part{0, {3}, {{0, res, {}}}};
            return kx::SResTableItem{dwId, type, {part}};
        };
        m_ScriptFs.Add("FrameSort.Dat", WriteFrameSortFile(sorts));
        m_dir.Write("Script/Creature.rcf",
                    Str(kx::WriteResTable({{0, {}, {{0, {}, types}}},
                                           look(LOOK_VARIANT, 0),
                                           look(LOOK_PLAIN, 1),
                                           look(LOOK_TYPE_400, 400)})));
        m_dir.Write("Script/BodyPart.rcf", Str(kx::WriteResTable(m_PartRecs)));
        return g_ResLoader.LoadAllData();
    }

    void SetUp() override
    {
        ActorViewTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
        // has to be asked for here before going on.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(LoadMonsterData());
    }

    // A monster of the look on the map at (10, 10), its hits written down, its deletion
    // watched.
    CMonsterView* NewMonster(int32_t lLook = LOOK_VARIANT)
    {
        // The caller owns the view and deletes it, except where the death action has already done
        // so.
        CMonsterView* pView = new CMonsterView;
        EXPECT_TRUE(pView->OnCreateItem(&lLook, sizeof(lLook)));
        pView->AddToMap(POINT{10, 10});
        // Recorder and view are given to each other, so that m_Hits.frames can tell at which frame
        // a hit came.
        pView->SetThing(reinterpret_cast<IMapItemThing*>(&m_Hits));
        m_Hits.m_pView = pView;
        m_pWatched = pView;
        // The watch sets m_pWatched to null when the view is deleted, which shows the deletion
        // without touching freed memory.
        pView->AddWatch(&m_pWatched);
        return pView;
    }

    // Ticks of the current period until the action is no longer played; how many it took.
    int TicksUntilNot(CMonsterView& view, int32_t lAction, int nMax = 200)
    {
        // Each tick lasts one period, asked anew every round, so the count equals the frames
        // played: an attack of 8 frames at 40 ms gives 8. An action that is not playing gives 0.
        int n = 0;
        // The limit keeps an action that never ends from hanging the test; the caller's comparison
        // fails instead.
        while (view.IsInAction(lAction) && n < nMax) {
            Tick(static_cast<uint32_t>(view.GetActionPeriod()));
            ++n;
        }
        return n;
    }

    // The monster made last by NewMonster, or null once it has been deleted.
    CCreatureView* m_pWatched = nullptr;
};

TEST_F(MonsterViewTest, LookGivesTheViewItsTypeAndPartsAndBadLooksFail)
{
    struct Case {
        int32_t lLook;
        bool bMade;
        int32_t lType;
    };
    const Case cases[] = {
        {LOOK_VARIANT, true, 0},
        {LOOK_PLAIN, true, 1},
        {0, false, 0},
        {LOOK_TYPE_400, false, 0},
        {LOOK_NO_RECORD, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lLook);
        // Goes through the manager by class id, since there a refused look shows as a null item.
        CMapItem* pItem = g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &c.lLook, sizeof(c.lLook));
        EXPECT_EQ(pItem != nullptr, c.bMade);
        if (!pItem)
            continue;
        auto* pView = dynamic_cast<CMonsterView*>(pItem);
        ASSERT_NE(pView, nullptr);
        EXPECT_EQ(pView->GetCID(), 4);
        EXPECT_EQ(pView->GetLookID(), c.lLook);
        EXPECT_EQ(pView->GetViewFrame().lLookType, c.lType);
        EXPECT_EQ(pView->GetPartRes(3), MST_BODY);
        EXPECT_TRUE(pView->IsInAction(0));
        // The body comes from the look: part and skill-icon commands are refused.
        EXPECT_EQ(pView->OnCommand(ViewCmd::SetBodyPart, 3, HERO_BODY), 0);
        EXPECT_EQ(pView->OnCommand(ViewCmd::SetBodyPartParam, 3, 2), 0);
        EXPECT_EQ(pView->OnCommand(ViewCmd::SetSkillLook, 0, 0), 0);
        // A refusal must also leave the body as it was, not just return 0.
        EXPECT_EQ(pView->GetPartRes(3), MST_BODY);
        delete pItem;
    }
    // The log is searched after the loop because it gathers the lines of all cases: look 0 leaves
    // the first, look 1990 with its type 400 the second. The odd spelling is part of the text to
    // match.
    EXPECT_TRUE(Logged("ERROR: CMonsterView::CreateItem FAILE ID = 0"));
    EXPECT_TRUE(Logged("nType out mstid=1990 ntype=400"));
}

TEST_F(MonsterViewTest, PlainActionPlaysAsManyTimesAsItsRecordSaysThenIdles)
{
    struct Case {
        int32_t lHits;
        int nPlays;
    };
    // A fresh record counts -1 and plays once, as a record of 0 or 1 does.
    for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.lHits);
        CMonsterView* pView = NewMonster();
        SActParam param = MakeActParam();
        param.lHits = c.lHits;
        pView->StartAction(2, &param);
        // Three plays of 4 frames take 12 ticks of 10 ms; the counts -1, 0 and 1 all take 4.
        EXPECT_EQ(TicksUntilNot(*pView, 2), c.nPlays * FRAMES);
        EXPECT_TRUE(pView->IsInAction(0));
        EXPECT_EQ(pView->GetViewFrame().lAction, 0);
        EXPECT_TRUE(m_Hits.frames.empty()) << "the plays deliver nothing";
        delete pView;
    }
}

TEST_F(MonsterViewTest, IdleSwitchesToItsVariantOnceInTenLoopsNeverWhenGreyOrWithoutOne)
{
    struct Case {
        const char* szName;
        int32_t lLook;
        bool bGrey;
        int nMin, nMax;  // switches in 500 idle loops
    };
    // One loop in ten gives about 50 switches in 500 loops. The band from 25 to 80 leaves room for
    // chance, while the other two cases must give exactly none.
    const Case cases[] = {
        {"variant", LOOK_VARIANT, false, 25, 80},
        {"grey", LOOK_VARIANT, true, 0, 0},
        {"no variant", LOOK_PLAIN, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        test::SeededRandom seeded(7);
        CMonsterView* pView = NewMonster(c.lLook);
        if (c.bGrey)
            pView->AddPalMode(1);
        int nLoops = 0, nSwitches = 0;
        while (nLoops < 500) {
            // The choice falls when the last idle frame gives way, so the state is read before the
            // tick. Only such ticks count as finished loops.
            const bool bLastIdleFrame = pView->IsInAction(0) && pView->GetViewFrame().lFrame == FRAMES - 1;
            Tick(10);
            if (!bLastIdleFrame)
                continue;
            ++nLoops;
            if (pView->IsInAction(18)) {
                ++nSwitches;
                EXPECT_EQ(pView->GetViewFrame().lAction, 18);
                EXPECT_EQ(pView->GetViewFrame().lFrame, 0);
                // The variant plays once and gives way to idle again.
                EXPECT_EQ(TicksUntilNot(*pView, 18), FRAMES);
                EXPECT_TRUE(pView->IsInAction(0));
            }
        }
        EXPECT_GE(nSwitches, c.nMin);
        EXPECT_LE(nSwitches, c.nMax);
        delete pView;
    }
}

TEST_F(MonsterViewTest, HidingAttackTakesTheMonsterOffTheMapUntilItStops)
{
    // The attack ends by itself, or another attack starts over it, or the same one again.
    enum class End { Finish, Other, Again };
    for (End end : {End::Finish, End::Other, End::Again}) {
        SCOPED_TRACE(static_cast<int>(end));
        CMonsterView* pView = NewMonster();
        SActParam attack = Attack(1);
        // This field makes the attack a hiding one: the view leaves the map as soon as the action
        // starts.
        attack.lNoShowAct = 1;
        pView->StartAction(8, &attack);
        EXPECT_FALSE(pView->IsInMap());
        EXPECT_TRUE(pView->TestFlag(MAP_ITEM_FLAG_HIDDEN));
        switch (end) {
        case End::Finish:
            // The view keeps its clock while off the map, so all 8 frames play and the hit comes
            // at frame 4 as usual.
            EXPECT_EQ(TicksUntilNot(*pView, 8), ATTACK_FRAMES);
            EXPECT_TRUE(pView->IsInAction(0));
            EXPECT_EQ(m_Hits.frames, std::vector<int32_t>{4});
            break;
        case End::Other:
            // Cuts the attack off before its hit frame; the hit must come at the switch and not be
            // lost.
            pView->StartAction(2, nullptr);
            EXPECT_TRUE(pView->IsInAction(2));
            EXPECT_EQ(m_Hits.frames.size(), 1u) << "the owed hit is delivered";
            break;
        case End::Again: {
            const SActParam next = Attack(4);
            // Asking for the same attack ends the hiding although action 8 plays on. One hit
            // comes, not the four of the new record.
            pView->StartAction(8, &next);
            EXPECT_TRUE(pView->IsInAction(8));
            EXPECT_EQ(m_Hits.frames.size(), 1u) << "the owed hit is delivered";
            break;
        }
        }
        // All three ends must leave the monster in the same state.
        EXPECT_TRUE(pView->IsInMap());
        EXPECT_FALSE(pView->TestFlag(MAP_ITEM_FLAG_HIDDEN));
        EXPECT_TRUE(pView->IsFadingIn());
        // Fading in from 1: a tick of the fade may have followed in the same step.
        EXPECT_GE(pView->GetFadeAlpha(), 1);
        EXPECT_LE(pView->GetFadeAlpha(), 3);
        // The recorder belongs to the fixture and outlives the view, so its hits are cleared for
        // the next case.
        m_Hits.frames.clear();
        delete pView;
    }
}

TEST_F(MonsterViewTest, RunningAttackAskedAgainDeliversOneOwedHitAndEndsAfterItsCycle)
{
    CMonsterView* pView = NewMonster();
    const SActParam attack = Attack(3);
    pView->StartAction(8, &attack);
    // Two frames of 40 ms bring the attack to frame 2, still short of its hit at frame 4.
    Tick(40);
    Tick(40);
    ASSERT_TRUE(m_Hits.frames.empty());
    const SActParam again = Attack(5);
    pView->StartAction(8, &again);
    // One of the three is delivered at once; the timer and frame go on and the new record is
    // not used, so no hit comes at the hit frame and the attack ends with this cycle.
    EXPECT_EQ(m_Hits.frames, std::vector<int32_t>{2});
    EXPECT_EQ(pView->GetViewFrame().lFrame, 2);
    // Six ticks are left of the eight; a restarted attack would take all eight.
    EXPECT_EQ(TicksUntilNot(*pView, 8), ATTACK_FRAMES - 2);
    EXPECT_TRUE(pView->IsInAction(0));
    EXPECT_EQ(m_Hits.frames.size(), 1u);
    delete pView;
}

TEST_F(MonsterViewTest, AttackPeriodFollowsTheAttackSpeedAndNoSpeedCountsAsNormal)
{
    // The record's 40 ms holds at speed 1000 and shrinks in proportion: 40 x 1000 / 2000 = 20.
    // Speed 1000000 would give 0.04 ms, and the period stops at 1.
    const std::pair<int32_t, int32_t> cases[] = {{1000, 40}, {2000, 20}, {0, 40}, {-5, 40}, {1000000, 1}};
    for (const auto& [lSpeed, lPeriod] : cases) {
        SCOPED_TRACE(lSpeed);
        CMonsterView* pView = NewMonster();
        // The speed is set before the attack starts, and the period is read right after the start,
        // without a tick.
        pView->SetItemPropNum(ViewProp::AttackSpeed, lSpeed);
        const SActParam attack = Attack(1);
        pView->StartAction(8, &attack);
        EXPECT_EQ(pView->GetActionPeriod(), lPeriod);
        delete pView;
    }
}

TEST_F(MonsterViewTest, WalkPeriodIsTheMoveDelayKeptWithin80To120ForBothWalks)
{
    CMonsterView* pView = NewMonster();
    const std::pair<int32_t, int32_t> cases[] = {{50, 80}, {80, 80}, {100, 100}, {120, 120}, {500, 120}};
    for (const auto& [lDelay, lPeriod] : cases) {
        SCOPED_TRACE(lDelay);
        // One view takes all the delays in turn, so each must replace the last: 50 is raised to
        // 80, 500 is cut to 120, and the bounds themselves pass unchanged.
        pView->OnMoveDelayChanged(lDelay);
        EXPECT_EQ(pView->GetState(ToInt(ActionId::Walk))->GetPeriod(), lPeriod);
        EXPECT_EQ(pView->GetState(ToInt(ActionId::WalkPosture))->GetPeriod(), lPeriod) << "not doubled";
    }
    delete pView;
}

// A view still held (a status shows its creature dying) keeps the last frame; one that holds
// itself, its creature dead, is deleted there.
TEST_F(MonsterViewTest, DeathActionEndsAViewNobodyHoldsAndIsTheOnlyActionWhileDying)
{
    struct Case {
        const char* szName;
        bool bDying;
    };
    for (const Case& c : {Case{"held, by action", false}, Case{"while dying", true}}) {
        SCOPED_TRACE(c.szName);
        CMonsterView* pView = NewMonster();
        if (c.bDying) {
            // Die only marks the view as dying; the death itself starts with action 3 below.
            pView->OnCommand(ViewCmd::Die, 0, 0);
            // The command answers 1 even though no attack starts, so the action has to be checked
            // as well.
            EXPECT_EQ(pView->OnCommand(ViewCmd::DoAction, 8, 0), 1);
            EXPECT_TRUE(pView->IsInAction(0)) << "nothing but the death starts while dying";
            EXPECT_EQ(pView->OnCommand(ViewCmd::DoAction, 8, 0), 1);
        }
        EXPECT_EQ(pView->OnCommand(ViewCmd::DoAction, 3, 0), 1);
        EXPECT_TRUE(pView->IsInAction(3));
        // The death plays its frames once, long before the 91 ticks of the white-out.
        for (int i = 0; i < FRAMES - 1; ++i)
            Tick(10);
        ASSERT_EQ(m_pWatched, pView) << "still there before its last frame";
        // The fourth tick completes the last of the 4 frames, and here the two cases part.
        Tick(10);
        if (c.bDying) {
            EXPECT_EQ(m_pWatched, nullptr) << "deleted at its last frame";
        } else {
            ASSERT_EQ(m_pWatched, pView) << "kept for its holder";
            Tick(100);
            EXPECT_TRUE(pView->IsInAction(3));
            EXPECT_EQ(pView->GetViewFrame().lFrame, FRAMES - 1);
        }
        // After deleting itself the view leaves pView dangling, so the watched pointer decides
        // whether there is still something to delete.
        if (m_pWatched)
            delete pView;
        Tick(100);
    }
}

TEST_F(MonsterViewTest, DrawsItsBodyEvenHighlightedButNeverAnHPBar)
{
    UseCanvas(320, 240);
    // Real, filled bar images are put in place, so that an untouched canvas proves the monster
    // draws no bar rather than that there was none to draw.
    IBitmap* pBars[2] = {g_pCanvasMgr->CreateIBitmap(), g_pCanvasMgr->CreateIBitmap()};
    for (IBitmap* p : pBars) {
        ASSERT_TRUE(p->Create(8, 2));
        p->Fill(0xF800, nullptr);
    }
    g_pBloodBack = pBars[0];
    g_pBlood = pBars[1];
    const POINT anchor{100, 150};
    for (DWORD dwFlags : {DWORD{0}, MAP_ITEM_FLAG_VIEW_16 | MAP_ITEM_FLAG_VIEW_32}) {
        SCOPED_TRACE(dwFlags);
        CMonsterView* pView = NewMonster();
        pView->SetFlag(MAP_ITEM_FLAG_SHOW_HIDDEN | dwFlags);
        int32_t lHP = 50, lMax = 100;
        // The command takes the addresses of both numbers, not their values; 50 of 100 would show
        // a half-full bar.
        pView->OnCommand(ViewCmd::SetHP, reinterpret_cast<intptr_t>(&lHP), reinterpret_cast<intptr_t>(&lMax));
        ClearCanvas();
        pView->Draw(m_pCanvas, anchor, 0);
        EXPECT_FALSE(CanvasUntouched()) << "the body";
        // Wiped so that the body drawn by Draw does not count against DrawOver and DrawTop.
        ClearCanvas();
        pView->DrawOver(m_pCanvas, anchor, 0);
        pView->DrawTop(m_pCanvas, anchor, 0);
        EXPECT_TRUE(CanvasUntouched()) << "no bar, outline or icons";
        delete pView;
    }
    // The globals let go of the bar images before these are released, so nothing can draw with
    // them afterwards.
    g_pBloodBack = g_pBlood = nullptr;
    for (IBitmap* p : pBars)
        p->Release();
}

}  // namespace
