/*
 * Drives a creature view through commands, properties and simulated time, then checks the state,
 * pixels, sounds and map traffic that result. Most tests load the view tables first, build a view,
 * change it through Cmd, OnCommand or CViewProxy, and advance the clock with Tick or Ticks before
 * reading it back. One step of Ticks stands for 5 ms, so expected values follow from step counts.
 * The skill host, sound and blood bitmaps are globals that a test points at its own objects, so it
 * must put them back before those objects go. A view can also delete itself while time advances,
 * so tests follow its life through watch pointers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/NullSound.h"
#include "display/ActionId.h"
#include "display/AniGroup.h"
#include "display/AttachObj.h"
#include "display/MapItemThing.h"
#include "display/BasicMgr.h"
#include "display/CreatureView.h"
#include "display/Magic.h"
#include "display/MagicId.h"
#include "display/StaticObjEx.h"
#include "display/ViewProxy.h"
#include "display/ViewSkillHost.h"
#include "common/FunSound.h"
#include "engine/CallbackObj.h"
#include "engine/Sound.h"
#include "tests/support/CreatureViewKit.h"
#include "tests/support/PlayedSounds.h"

namespace {

using test::CreatureViewTest;
using test::FakeAttach;
using test::TestView;

// Answers skill queries with a different constant per parameter, so a test can tell which answer
// ended up in which field. The CSkill pointer is never dereferenced here, which lets tests pass
// the address of any object as a skill.
class FakeSkillHost : public IViewSkillHost {
public:
    int32_t GetSkillParam(CSkill*, int32_t lParam, const SActHitData*) override
    {
        switch (lParam) {
        case SKILL_PARAM_VIEW_ACT_ID:
            return 8;
        case SKILL_PARAM_NO_SHOW_ACT:
            return 7;
        case SKILL_PARAM_ATTACK_NUM:
            return 3;
        case SKILL_PARAM_VIEW_BLADE:
            return m_lBlade;
        default:
            return 0;
        }
    }
    const SActSkillData* GetViewActFrame(CSkill*) override { return &m_Frames; }
    bool Fire(CSkill*, SActAttackData* pAttack) override
    {
        // Keeps the address and not a copy, so a test can prove that the very record held in the
        // action parameters was delivered.
        m_pFired = pAttack;
        return true;
    }
    // The last two numbers are the frame delays; the attack case reads back lDelay[1] and expects
    // 50.
    SActSkillData m_Frames{1, 2, 5, 3, {40, 50}};
    SActAttackData* m_pFired = nullptr;
    // Zero by default. The blade test sets it to 600 before attacking and then expects a magic
    // with that id on the map.
    int32_t m_lBlade = 0;
};

using FakeSound = test::PlayedSounds;

// Draws nothing but counts its draws and where they went.
struct DrawnAttach final : FakeAttach {
    // The counter behind pReleased must stay valid for as long as the object may be released,
    // since the base class is handed its address.
    DrawnAttach(int32_t lOrder, int* pReleased) : FakeAttach(SViewMagicRecord{}, pReleased), m_lOrder(lOrder) {}
    // The order is fixed when the object is built and does not depend on the argument, so a test
    // decides which drawing pass the object belongs to.
    int32_t GetDrawOrder(int32_t) override { return m_lOrder; }
    void Draw(ICanvas*, const POINT& pt, int32_t, int32_t) override { m_Points.push_back(pt); }
    int32_t m_lOrder;
    std::vector<POINT> m_Points;
};

// Ids without a handler return 0 and leave a log line, and 0 is worded differently from ids
// outside the range such as 21 and -1. Body-part commands are refused by the plain view too, so
// the default resource of part 3 stays 0 even though 501 was sent.
TEST_F(CreatureViewTest, CommandIdsWithoutHandlerAreRefusedWithTheirLogLines)
{
    ASSERT_TRUE(LoadViewData());
    CCreatureView view;
    EXPECT_EQ(Cmd(view, 0), 0);
    EXPECT_TRUE(Logged("CCreatureView::OnCommand(), Command is not implemented, ID = 0"));
    EXPECT_EQ(Cmd(view, 21), 0);
    EXPECT_TRUE(Logged("CCreatureView::OnCommand, Unknow Command ID = 21"));
    EXPECT_EQ(Cmd(view, -1), 0);
    EXPECT_TRUE(Logged("CCreatureView::OnCommand, Unknow Command ID = -1"));
    // The body-part and skill-look commands belong to the hero view.
    for (ViewCmdId eCmd : {ViewCmd::SetBodyPart, ViewCmd::SetDefaultBodyPart, ViewCmd::SetBodyPartParam,
                           ViewCmd::SetBodyPartAlpha, ViewCmd::SetSkillLook})
        EXPECT_EQ(Cmd(view, eCmd, 3, 501), 0) << ToInt(eCmd);
    EXPECT_EQ(view.GetPartDefRes(3), 0);
}

// One row of the command table: send prepares the view and issues the command, lResult is the
// return value expected from it, and check inspects the same view afterwards.
struct CmdCase {
    const char* szName;
    std::function<int32_t(CreatureViewTest&, TestView&)> send;
    int32_t lResult;
    std::function<void(TestView&)> check;
};

TEST_F(CreatureViewTest, EachViewCommandChangesTheViewAsItSays)
{
    ASSERT_TRUE(LoadViewData());
    // Commands carry these by address, packed into an integer argument. Being static, they can be
    // named in lambdas that capture nothing and they outlive the call. Their values carry over
    // between rows, so a row that sends one sets it first.
    static int32_t s_lDir;
    static int32_t s_lHP, s_lMax;
    static POINT s_pt;
    static SActAttackData s_Attack;
    FakeSkillHost host;
    const std::vector<CmdCase> cases = {
        {"direction 8 is refused", [](auto&, TestView& v) { s_lDir = 8; return v.OnCommand(ViewCmd::SetDir, (intptr_t)&s_lDir, 0); }, 0,
         [](TestView& v) { EXPECT_EQ(v.GetMoveDir(), -1); EXPECT_FALSE(v.IsMoving()); }},
        {"direction -1 is refused", [](auto&, TestView& v) { s_lDir = -1; return v.OnCommand(ViewCmd::SetDir, (intptr_t)&s_lDir, 0); }, 0,
         [](TestView& v) { EXPECT_EQ(v.GetMoveDir(), -1); }},
        {"direction without a pointer", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetDir, 0, 0); }, 0,
         [](TestView& v) { EXPECT_FALSE(v.IsMoving()); }},
        {"direction 3 walks facing 3", [](auto&, TestView& v) { s_lDir = 3; return v.OnCommand(ViewCmd::SetDir, (intptr_t)&s_lDir, 0); }, 1,
         [](TestView& v) {
             // Direction, facing and the drawn frame are stored separately; a valid SetDir must
             // bring the three into line and start the walk action.
             EXPECT_EQ(v.GetMoveDir(), 3);
             EXPECT_EQ(v.GetFacing(), 3);
             EXPECT_EQ(v.GetViewFrame().lDir, 3);
             EXPECT_TRUE(v.IsInAction(ToInt(ActionId::Walk)));
             EXPECT_EQ(v.GetViewFrame().lFrameCount, 4) << "the walk's groups hold one frame more";
         }},
        {"hurt flash", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::HurtFlash, 0, 0); }, 1,
         [](TestView& v) { EXPECT_EQ(v.GetHurtTick(), 64); }},
        {"death freezes the frame", [](auto&, TestView& v) { v.SetFrame(2); return v.OnCommand(ViewCmd::Die, 0, 0); }, 1,
         [](TestView& v) {
             EXPECT_TRUE(v.IsDying());
             // The frame was set to 2 before the command, so a stop frame of 2 shows that the
             // current frame was captured and not reset.
             EXPECT_EQ(v.GetStopCount(), 1);
             EXPECT_EQ(v.GetStopAction(), 0);
             EXPECT_EQ(v.GetStopFrame(), 2);
             EXPECT_EQ(v.GetDieTick(), 0);
         }},
        {"body part 22 is refused", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetBodyPart, 22, 501); }, 0,
         [](TestView&) {}},
        {"body part -1 is refused", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetDefaultBodyPart, -1, 501); }, 0,
         [](TestView&) {}},
        {"body part 12 loads", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetBodyPart, 12, 501); }, 1,
         [](TestView& v) { EXPECT_NE(v.GetLoadedPart(12), nullptr); EXPECT_EQ(v.GetPartRes(12), 501); }},
        {"palette shift 15 is refused", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetBodyPartParam, 5, 15); }, 0,
         [](TestView&) {}},
        {"part alpha 256 is refused", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetBodyPartAlpha, 5, 256); }, 0,
         [](TestView&) {}},
        {"part alpha 100", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetBodyPartAlpha, 3, 100); }, 1,
         [](TestView& v) { EXPECT_EQ(v.GetPartAlpha(3), 1) << "the fade value 1 is lower still"; }},
        {"move to another tile", [](auto&, TestView& v) {
             // A nonzero offset is set first so that its reset to 0 by the move can be seen.
             v.SetTileOffset(POINT{5, 6});
             s_pt = POINT{12, 3};
             return v.OnCommand(ViewCmd::MoveTo, (intptr_t)&s_pt, 0); }, 1,
         [](TestView& v) {
             POINT pt;
             // The getter fills pt and also returns it, so the x check must run before the y check
             // on the next line, and the later GetTileOffset call overwrites both.
             EXPECT_EQ(v.GetLoc(pt).x, 12);
             EXPECT_EQ(pt.y, 3);
             EXPECT_EQ(v.GetTileOffset(pt).x, 0);
             // A tile is 64 pixels wide, so tile 12 begins at world x 768.
             EXPECT_EQ(v.GetWorld().x, 12 * 64);
         }},
        {"move to its own tile snaps to the cell", [](auto&, TestView& v) {
             // The view already stands on tile (10, 10). Moving there changes no tile, yet it must
             // still clear the offset (5, 6).
             v.SetTileOffset(POINT{5, 6});
             s_pt = POINT{10, 10};
             return v.OnCommand(ViewCmd::MoveTo, (intptr_t)&s_pt, 0); }, 1,
         [](TestView& v) {
             POINT pt;
             EXPECT_EQ(v.GetTileOffset(pt).x, 0);
             EXPECT_EQ(pt.y, 0);
             EXPECT_EQ(v.GetLoc(pt).x, 10);
             EXPECT_EQ(pt.y, 10);
         }},
        {"HP 150 of 200", [](auto&, TestView& v) { s_lHP = 150; s_lMax = 200; return v.OnCommand(ViewCmd::SetHP, (intptr_t)&s_lHP, (intptr_t)&s_lMax); }, 1,
         [](TestView& v) { EXPECT_EQ(v.GetHPPercent(), 75); EXPECT_EQ(v.GetHPShowSec(), 3); }},
        {"HP 0 of 0", [](auto&, TestView& v) { s_lHP = 0; s_lMax = 0; return v.OnCommand(ViewCmd::SetHP, (intptr_t)&s_lHP, (intptr_t)&s_lMax); }, 1,
         [](TestView& v) { EXPECT_EQ(v.GetHPPercent(), 0); }},
        {"HP of a large creature", [](auto&, TestView& v) { s_lHP = 2000000000; s_lMax = 2100000000; return v.OnCommand(ViewCmd::SetHP, (intptr_t)&s_lHP, (intptr_t)&s_lMax); }, 1,
         [](TestView& v) { EXPECT_EQ(v.GetHPPercent(), 95); }},
        {"HP without pointers", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetHP, 0, 0); }, 0,
         [](TestView& v) { EXPECT_EQ(v.GetHPPercent(), 100); }},
        {"hide HP", [](auto&, TestView& v) { s_lHP = 1; s_lMax = 2; v.OnCommand(ViewCmd::SetHP, (intptr_t)&s_lHP, (intptr_t)&s_lMax); return v.OnCommand(ViewCmd::HideHP, 0, 0); }, 1,
         [](TestView& v) { EXPECT_EQ(v.GetHPShowSec(), 0); EXPECT_TRUE(v.IsHPBarShown()) << "below 100 percent"; }},
        {"attack", [](auto&, TestView& v) { s_Attack = SActAttackData{}; s_Attack.pSkill = reinterpret_cast<CSkill*>(&s_Attack); s_Attack.lTargetUID = 77;
             return v.OnCommand(ViewCmd::ShowAttack, (intptr_t)&s_Attack, 0); }, 1,
         [](TestView& v) {
             // Action 8, 3 hits and no-show action 7 come from the skill host, while the target 77
             // comes from the caller's record. The action parameters have to merge both sources.
             EXPECT_TRUE(v.IsInAction(8));
             EXPECT_EQ(v.m_LastParam.lHits, 3);
             EXPECT_EQ(v.m_LastParam.lNoShowAct, 7);
             EXPECT_EQ(v.m_LastParam.SkillData.lDelay[1], 50);
             EXPECT_EQ(v.m_LastParam.AttackData.lTargetUID, 77);
         }},
        {"attack without a record", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::ShowAttack, 0, 0); }, 0,
         [](TestView& v) { EXPECT_EQ(v.m_lState, 0); }},
        {"no-op", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::NoOp, 5, 0); }, 1, [](TestView&) {}},
        {"set flag", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::SetFlag, 5, 0); }, 1, [](TestView&) {}},
        {"magic 0 is refused", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::ShowMagic, 0, 0); }, 0,
         [](TestView& v) { EXPECT_TRUE(v.GetAttachList().empty()); }},
        {"magic attached, owned by no status", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::ShowMagic, 600, 0); }, 1,
         [](TestView& v) {
             // The size has to be asserted before indexing. A failed ASSERT leaves only this
             // lambda, so the loop below still deletes the view.
             ASSERT_EQ(v.GetAttachList().size(), 1u);
             EXPECT_EQ(v.GetAttachList()[0]->GetOwnerId(), -1);
             // The cast relies on the attached objects being FakeAttach in these tests; the delay
             // of 10 belongs to the record of magic 600.
             EXPECT_EQ(static_cast<FakeAttach*>(v.GetAttachList()[0])->m_Rec.Params.lDelay, 10);
         }},
        {"magic without a node attaches nothing", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::ShowMagic, 601, 0); }, 1,
         [](TestView& v) { EXPECT_TRUE(v.GetAttachList().empty()); }},
        {"free magic on the map", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::ShowMagic, 600, 1); }, 1,
         [](TestView& v) { EXPECT_TRUE(v.GetAttachList().empty()); }},
        {"action 31 is refused", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::DoAction, 31, 0); }, 0,
         [](TestView& v) { EXPECT_FALSE(v.IsActionByCmd()); }},
        {"action -1 is refused", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::DoAction, -1, 0); }, 0,
         [](TestView& v) { EXPECT_FALSE(v.IsActionByCmd()); }},
        {"action 2 with a flag", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::DoAction, 2, 1); }, 1,
         [](TestView& v) {
             EXPECT_TRUE(v.IsInAction(2));
             EXPECT_TRUE(v.IsActionByCmd());
             // The command's second argument arrives as the force flag. A plain action has no
             // skill behind it, so its hit count is -1 and not a number from the host.
             EXPECT_EQ(v.m_LastParam.lForceFlag, 1);
             EXPECT_EQ(v.m_LastParam.lHits, -1);
         }},
        {"action while walking changes nothing", [](auto&, TestView& v) {
             // The command still returns 1 here: accepted does not mean performed, so a caller
             // cannot take the result as proof that the action started.
             s_lDir = 2; v.OnCommand(ViewCmd::SetDir, (intptr_t)&s_lDir, 0); return v.OnCommand(ViewCmd::DoAction, 2, 0); }, 1,
         [](TestView& v) { EXPECT_TRUE(v.IsInAction(ToInt(ActionId::Walk))); EXPECT_FALSE(v.IsActionByCmd()); }},
        {"fade out from nothing starts at 255", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::Fade, 0, 0); }, 1,
         [](TestView& v) { EXPECT_EQ(v.GetFadeAlpha(), 255); EXPECT_FALSE(v.IsFadingIn()); }},
        {"fade in shows the view", [](auto&, TestView& v) { v.SetFlag(MAP_ITEM_FLAG_HIDDEN); return v.OnCommand(ViewCmd::Fade, 1, -5); }, 1,
         [](TestView& v) { EXPECT_EQ(v.GetFadeAlpha(), 1); EXPECT_TRUE(v.IsVisible()); }},
        {"afterimage", [](auto&, TestView& v) { return v.OnCommand(ViewCmd::AfterImage, 100, 10); }, 1, [](TestView&) {}},
        {"flight", [](auto&, TestView& v) { s_pt = POINT{14, 10}; return v.OnCommand(ViewCmd::FlyTo, (intptr_t)&s_pt, 0); }, 1,
         [](TestView& v) {
             EXPECT_TRUE(v.IsFlying());
             ASSERT_NE(v.GetFlyMagic(), nullptr);
             // The flight is represented by an attached magic that uses the flight id both as its
             // magic id and as its owner id, which is different from the -1 of a magic that no
             // status owns.
             EXPECT_EQ(v.GetFlyMagic()->GetMagicId(), ToInt(MagicId::Flight));
             EXPECT_EQ(v.GetFlyMagic()->GetOwnerId(), ToInt(MagicId::Flight));
         }},
        {"no flight while dying", [](auto&, TestView& v) { v.OnCommand(ViewCmd::Die, 0, 0); s_pt = POINT{14, 10}; return v.OnCommand(ViewCmd::FlyTo, (intptr_t)&s_pt, 0); }, 1,
         [](TestView& v) { EXPECT_FALSE(v.IsFlying()); EXPECT_TRUE(v.GetAttachList().empty()); }},
    };
    // The global now points at a local object, so it has to be put back before this function
    // returns.
    g_pViewSkillHost = &host;
    for (const CmdCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // A new view per row keeps walking, dying or fading left by one command from reaching the
        // next row.
        TestView* pView = NewView();
        // EXPECT and not ASSERT: a wrong result is reported, but the check, the delete and the
        // remaining rows still run.
        EXPECT_EQ(c.send(*this, *pView), c.lResult);
        c.check(*pView);
        delete pView;
    }
    g_pViewSkillHost = GetNullViewSkillHost();
    Ticks(60);  // the free magics and the afterimage play out and go
}

TEST_F(CreatureViewTest, SettingTheSameDirectionWhileWalkingDoesNotRestartTheWalk)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    CViewProxy proxy(pView);
    EXPECT_EQ(proxy.SetDir(2), 1);
    // Ten steps of 5 ms give the 50 ms of walking time that is compared below.
    Ticks(10);
    // Taken after the walk has begun, so a later difference could only come from a second start of
    // the action.
    const int nStarts = pView->m_nStarts;
    EXPECT_EQ(pView->MoveElapsed(), 50);
    EXPECT_EQ(proxy.SetDir(2), 1);
    EXPECT_EQ(pView->MoveElapsed(), 50);
    EXPECT_EQ(pView->m_nStarts, nStarts);
    // Turning while walking restarts the time at 0 and takes the present position as the new
    // origin. If the old origin stayed, the view would jump back when the time was reset.
    EXPECT_EQ(proxy.SetDir(6), 1);
    EXPECT_EQ(pView->MoveElapsed(), 0) << "a new direction starts the walk's time again";
    POINT ptOffset;
    pView->GetTileOffset(ptOffset);
    POINT ptWorld;
    EXPECT_EQ(pView->MoveOrigin().x, pView->GetRealWorld(ptWorld).x);
    // Moving to the tile it came from ends the walk and sets the move direction back to -1, the
    // value that means no direction.
    EXPECT_EQ(proxy.MoveTo(POINT{10, 10}), 1);
    EXPECT_FALSE(pView->IsMoving());
    EXPECT_EQ(pView->GetMoveDir(), -1);
    delete pView;
    // A proxy without a view answers 0 to its calls, so callers may use it without checking for a
    // view first.
    CViewProxy none;
    EXPECT_EQ(none.SetDir(2), 0);
    EXPECT_EQ(none.Die(), 0);
    EXPECT_EQ(none.SetHP(1, 2), 0);
}

// Step unit 4 at speed 1000: delay 100000 x 4 / 32000 + 8 = 20 ms per step.
TEST_F(CreatureViewTest, WalksEachDirectionAtTheSpeedOfItsStepUnitAndDelay)
{
    ASSERT_TRUE(LoadViewData());
    // Pixels per step for unit 4, starting upward and going clockwise. Sideways steps are 8
    // against 4 up and down because a tile is 64 pixels wide and 32 high; a diagonal is 1.414 x 4
    // = 5.656 across and 0.707 x 4 = 2.828 down.
    const float kVec[8][2] = {{0, -4},          {1.414f * 4, -0.707f * 4}, {8, 0},  {1.414f * 4, 0.707f * 4},
                              {0, 4},           {-1.414f * 4, 0.707f * 4}, {-8, 0}, {-1.414f * 4, -0.707f * 4}};
    for (int32_t d = 0; d < 8; ++d) {
        SCOPED_TRACE(d);
        TestView* pView = NewView();
        const int nMoves = m_Items.m_nMoves;
        // The arithmetic gives 12.5 + 8 = 20.5, and the fraction is dropped.
        EXPECT_EQ(pView->GetMoveDelay(), 20);
        EXPECT_EQ(pView->m_lDelaySeen, 20);
        POINT ptStart;
        pView->GetRealWorld(ptStart);
        CViewProxy(pView).SetDir(d);
        for (int nStep = 1; nStep <= 4; ++nStep) {
            // A quarter of a second is 12.5 steps of 20 ms, so direction 2 covers 8 x 12.5 = 100
            // pixels. The position has to follow elapsed time and not a count of whole steps.
            Tick(250);
            const float fMs = 250.0f * nStep;
            POINT ptNow;
            pView->GetRealWorld(ptNow);
            for (int axis = 0; axis < 2; ++axis) {
                // The expected position is worked out from the start each time, so rounding errors
                // that pile up from tick to tick would show in the later checks.
                const float fExact = (axis ? ptStart.y : ptStart.x) + fMs * kVec[d][axis] / 20.0f;
                const float fGot = static_cast<float>(axis ? ptNow.y : ptNow.x);
                // Truncation toward zero: half a pixel behind going up the axis, a pixel and a
                // half going down it.
                const float fBehind = kVec[d][axis] >= 0 ? fExact - fGot : fGot - fExact;
                EXPECT_GE(fBehind, -0.5f) << "axis " << axis << " at " << fMs;
                EXPECT_LE(fBehind, kVec[d][axis] >= 0 ? 0.5f : 1.5f) << "axis " << axis << " at " << fMs;
            }
            // The item is filed at the tile under its position.
            POINT ptTile;
            pView->GetLoc(ptTile);
            // The shifts divide by the tile size, 64 across and 32 down: after the first 250 ms in
            // direction 2, x is 740 and 740 >> 6 is tile 11.
            EXPECT_EQ(ptTile.x, ptNow.x >> 6);
            EXPECT_EQ(ptTile.y, ptNow.y >> 5);
        }
        // In one second even the vertical part of a diagonal covers 2.828 x 50 = 141 pixels, more
        // than four tile heights, so the count has to grow for each direction.
        EXPECT_GT(m_Items.m_nMoves, nMoves) << "tiles are crossed by the map's move";
        delete pView;
    }
}

TEST_F(CreatureViewTest, FrozenWalkStaysAndGoesOnFromWhereItStopped)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    CViewProxy(pView).SetDir(2);
    // At 8 pixels per 20 ms this is 40 pixels.
    Tick(100);
    POINT ptA;
    pView->GetRealWorld(ptA);
    pView->SetItemPropNum(ViewProp::WalkFrozen, 1);
    Tick(200);
    POINT ptB;
    pView->GetRealWorld(ptB);
    EXPECT_EQ(ptB.x, ptA.x);
    // The 200 ms spent frozen are left out of the walking time. If they counted, the view would
    // leap 80 pixels ahead when released.
    EXPECT_EQ(pView->MoveElapsed(), 100);
    pView->SetItemPropNum(ViewProp::WalkFrozen, 0);
    Tick(100);
    pView->GetRealWorld(ptB);
    EXPECT_EQ(ptB.x, ptA.x + 40) << "0.4 pixels per ms";
    delete pView;
}

TEST_F(CreatureViewTest, MoveDelayIsAtLeastOneMillisecondAndVelocitiesStayFinite)
{
    ASSERT_TRUE(LoadViewData());
    // With the unit raised to 1, a sideways step is 2 pixels, which the velocities below are
    // worked out from.
    TestView* pView = NewView(2);  // step unit 0
    EXPECT_EQ(pView->GetDirVec(2)[0], 2.0f) << "a step unit of 0 walks like 1";
    // The property scales the delay, so a smaller value walks faster. This view has 8 ms at 1000;
    // a tenth of that would be 0.8 ms, and a delay cut to 0 would make the velocity a division by
    // zero.
    pView->SetItemPropNum(ViewProp::MoveSpeed, 100);
    EXPECT_EQ(pView->GetMoveDelay(), 1);
    CViewProxy(pView).SetDir(2);
    Tick(50);
    EXPECT_TRUE(std::isfinite(pView->GetVel()[0]));
    EXPECT_EQ(pView->GetVel()[0], 2.0f);
    POINT pt;
    // 50 ms at 2 pixels per ms is 100 pixels from the start at 640.
    EXPECT_EQ(pView->GetRealWorld(pt).x, 640 + 100);
    // Changing the speed while walking restarts the walk's time at the new velocity.
    pView->SetItemPropNum(ViewProp::MoveSpeed, 1000);
    EXPECT_EQ(pView->GetMoveDelay(), 8);
    // Were the old time kept, the 50 ms already walked would be counted again at the new velocity
    // and the view would jump.
    EXPECT_EQ(pView->MoveElapsed(), 0);
    EXPECT_EQ(pView->GetVel()[0], 2.0f / 8.0f);
    delete pView;
}

TEST_F(CreatureViewTest, StepVectorsClampTheUnitAndUseSinglePrecisionFactors)
{
    ASSERT_TRUE(LoadViewData());
    TestView view;
    struct Case {
        float fUnit, fExpect;
    };
    // Units are held between 1 and 32: 40 becomes 32, 0 and -3 become 1, and 2.5 passes unchanged,
    // so fractions are allowed.
    for (const Case& c : {Case{40.0f, 32.0f}, Case{0.0f, 1.0f}, Case{-3.0f, 1.0f}, Case{2.5f, 2.5f}}) {
        view.SetStepUnit(c.fUnit);
        EXPECT_EQ(view.GetDirVec(0)[1], -c.fExpect) << c.fUnit;
        // The comparison is exact on purpose. Factors held in double precision could round to a
        // neighbouring float and fail here.
        EXPECT_EQ(view.GetDirVec(3)[0], 1.414f * c.fExpect) << c.fUnit;
        EXPECT_EQ(view.GetDirVec(7)[1], -0.707f * c.fExpect) << c.fUnit;
        EXPECT_EQ(view.GetDirVec(6)[0], -2.0f * c.fExpect) << c.fUnit;
    }
}

TEST_F(CreatureViewTest, FacingSearchTakesTheNextClockwiseThenGoesCounterClockwise)
{
    ASSERT_TRUE(LoadViewData());
    TestView view(1);  // directions 2 and 6 only
    struct Case {
        int32_t lAsk, lFace;
    };
    // Asking 1 finds 2 one step clockwise. Asking 4 tries 5, which is missing, then goes back over
    // 3 to 2. Asking 0 tries 1, then goes back over 7 to 6.
    for (const Case& c : {Case{0, 6}, Case{1, 2}, Case{3, 2}, Case{5, 6}, Case{7, 6}, Case{4, 2}}) {
        view.SetFacing(c.lAsk);
        EXPECT_EQ(view.GetItemPropNum(ViewProp::Facing), c.lFace) << c.lAsk;
        EXPECT_EQ(view.GetViewFrame().lDir, c.lFace) << c.lAsk;
    }
    // 9 is not a direction, so nothing is searched and the 2 from the last case stays.
    view.SetFacing(9);
    EXPECT_EQ(view.GetFacing(), 2);
    view.SetItemPropNum(ViewProp::Facing, 0);
    EXPECT_EQ(view.GetItemPropNum(ViewProp::Facing), 6) << "the facing property searches too";
}

TEST_F(CreatureViewTest, ItemPropertiesOutsideTheirRangeAreRefused)
{
    ASSERT_TRUE(LoadViewData());
    TestView view;
    EXPECT_EQ(view.GetItemPropNum(ViewProp::MoveSpeed), 1000);
    EXPECT_EQ(view.GetItemPropNum(ViewProp::AttackSpeed), 1000);
    // Count is one past the last property. Writing it only logs, and reading it gives 0.
    view.SetItemPropNum(ViewProp::Count, 5);
    EXPECT_TRUE(Logged("CCreatureView::SetItemPropNum, lPropID error, Prop=8, Value=5!"));
    EXPECT_EQ(view.GetItemPropNum(ViewProp::Count), 0);
    view.SetItemPropNum(ViewProp::Action, 2);
    EXPECT_EQ(view.GetItemPropNum(ViewProp::Action), 2);
    // A posture is shown as an action of its own, so setting the property replaces the action 2
    // set just before.
    view.SetItemPropNum(ViewProp::Posture, 1);
    EXPECT_TRUE(view.IsInAction(ToInt(ActionId::IdlePosture)));
    view.SetItemPropNum(ViewProp::Height, 40);
    EXPECT_EQ(view.GetItemPropNum(ViewProp::Height), 40);
}

TEST_F(CreatureViewTest, HitPointBarShowsBelowFullAndForThreeSecondsAfterAChange)
{
    ASSERT_TRUE(LoadViewData());
    TestView view;
    CViewProxy proxy(&view);
    EXPECT_FALSE(view.IsHPBarShown());
    // 150 of 200 is 75 percent. HideHP then clears the seconds left, so from here only the
    // percentage keeps the bar up.
    proxy.SetHP(150, 200);
    proxy.HideHP();
    // The clock is moved a second at a time because the display time counts down in whole seconds.
    Tick(1000);
    Tick(1000);
    Tick(1000);
    Tick(1000);
    EXPECT_TRUE(view.IsHPBarShown()) << "75 percent";
    // Going from 75 to 100 percent is a change, so the three seconds start anew; after two of them
    // 1 is left.
    proxy.SetHP(200, 200);
    Tick(1000);
    Tick(1000);
    EXPECT_EQ(view.GetHPShowSec(), 1);
    // What counts is the percentage and not the raw points: doubling both numbers leaves it at
    // 100.
    proxy.SetHP(400, 400);  // still 100: the display is not restarted
    EXPECT_EQ(view.GetHPShowSec(), 1);
    Tick(1000);
    EXPECT_FALSE(view.IsHPBarShown());
    view.SetFlag(MAP_ITEM_FLAG_VIEW_16);
    EXPECT_TRUE(view.IsHPBarShown()) << "always while highlighted";
}

TEST_F(CreatureViewTest, FadesInAfterCreationAndFadeOutHidesTheView)
{
    ASSERT_TRUE(LoadViewData());
    TestView view;
    // The fade begins at 1 and gains 2 per step: 1 + 126 x 2 = 253. One more step reaches 255,
    // where the fade ends and the value becomes -1, meaning no fade is running.
    Ticks(126);
    EXPECT_EQ(view.GetFadeAlpha(), 253);
    Ticks(1);
    EXPECT_EQ(view.GetFadeAlpha(), -1);
    Cmd(view, ViewCmd::Fade, 0, 255);
    // Fading out loses 1 per step, half the pace of fading in, so 254 steps from 255 leave 1 and
    // the next one reaches 0 and hides the view.
    Ticks(254);
    EXPECT_TRUE(view.IsVisible());
    Ticks(1);
    EXPECT_FALSE(view.IsVisible());
    Cmd(view, ViewCmd::Fade, 1, 0);
    EXPECT_TRUE(view.IsVisible());
}

TEST_F(CreatureViewTest, PartPaletteBrightensWhileDyingAndFlashesWhenHurt)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    ASSERT_NE(pView->GetLoadedPart(3), nullptr);
    EXPECT_EQ(pView->GetPartPalette(3), pView->Plain(3));
    pView->SetFlag(MAP_ITEM_FLAG_VIEW_16);
    EXPECT_EQ(pView->GetPartPalette(3), pView->Bright(3, 0)) << "highlighted";
    pView->ClearFlag(MAP_ITEM_FLAG_VIEW_16);
    Cmd(*pView, ViewCmd::HurtFlash);
    // The brightness is a quarter of the remaining hurt count: 64 gives 16, 60 gives 15 after four
    // steps, and at 0 the plain palette returns.
    EXPECT_EQ(pView->GetPartPalette(3), pView->Bright(3, 16));
    Ticks(4);
    EXPECT_EQ(pView->GetPartPalette(3), pView->Bright(3, 15));
    Ticks(60);
    EXPECT_EQ(pView->GetPartPalette(3), pView->Plain(3));
    // Parts run from 0 to 21, so 22 is the first index without a palette.
    EXPECT_EQ(pView->GetPartPalette(22), nullptr);

    // Dying starts at brightness 0 and climbs to 27, where it stays however long the dying goes
    // on.
    Cmd(*pView, ViewCmd::Die);
    EXPECT_EQ(pView->GetPartPalette(3), pView->Bright(3, 0));
    Ticks(30);
    EXPECT_EQ(pView->GetPartPalette(3), pView->Bright(3, 14));
    Ticks(30);
    EXPECT_EQ(pView->GetPartPalette(3), pView->Bright(3, 27));
    // The steps add up to 80 and must stay under the 91 after which a dying view deletes itself;
    // otherwise the delete below would free it twice.
    Ticks(20);
    EXPECT_EQ(pView->GetPartPalette(3), pView->Bright(3, 27));
    delete pView;
}

TEST_F(CreatureViewTest, PartAlphaTakesTheOverrideThenTheLowestOfPartAndFade)
{
    ASSERT_TRUE(LoadViewData());
    TestView view;
    // Without this wait the creation fade would still be the lowest value and would mask the part
    // alphas checked below.
    Ticks(127);  // faded in
    EXPECT_EQ(view.GetPartAlpha(3), 255);
    Cmd(view, ViewCmd::SetBodyPartAlpha, 3, 120);
    EXPECT_EQ(view.GetPartAlpha(3), 120);
    EXPECT_EQ(view.GetPartAlpha(4), 255);
    // No time passes after the command, so the fade is still at its start value 80 and is the
    // lower of 80 and 120.
    Cmd(view, ViewCmd::Fade, 0, 80);
    EXPECT_EQ(view.GetPartAlpha(3), 80);
    view.SetFlag(MAP_ITEM_FLAG_SHOW_HIDDEN);
    EXPECT_EQ(view.GetPartAlpha(3), 120) << "the fade is ignored";
    // The item's own alpha is looked at before the part's 120, and it applies to the whole view.
    view.SetItemPropNum(ViewProp::Alpha, 30);
    EXPECT_EQ(view.GetPartAlpha(3), 30);
}

TEST_F(CreatureViewTest, PartsLoadWithFallbackAndFrameCountsFollowTheAction)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    EXPECT_EQ(pView->GetFrameCount(), 3) << "idle: groups 0..7 of part 3";
    EXPECT_EQ(pView->GetFrameGroup(3), 0);
    pView->SetFacing(5);
    EXPECT_EQ(pView->GetFrameGroup(3), 5);
    // Groups lie in runs of eight directions, one run per action the part has. Action 4 is in the
    // second run, so facing 5 gives group 8 + 5 = 13.
    Cmd(*pView, ViewCmd::DoAction, 4);
    EXPECT_EQ(pView->GetFrameGroup(3), 13);
    EXPECT_EQ(pView->GetFrameCount(), 4);
    // An action the part does not have gives group -1 and a frame count of 0, so code that steps
    // through frames must cope with a count of zero.
    pView->SetItemPropNum(ViewProp::Action, 2);
    EXPECT_EQ(pView->GetFrameGroup(3), -1) << "the part lacks the action";
    EXPECT_EQ(pView->GetFrameCount(), 0);
    pView->SetItemPropNum(ViewProp::Action, 0);

    // A resource without a sprite group falls back to the default, which becomes the resource.
    EXPECT_EQ(Cmd(*pView, ViewCmd::SetDefaultBodyPart, 12, BODY), 1);
    EXPECT_EQ(Cmd(*pView, ViewCmd::SetBodyPart, 12, NO_FILE), 1);
    EXPECT_NE(pView->GetLoadedPart(12), nullptr);
    EXPECT_EQ(pView->PartRes(12), BODY);
    // A part with a palette shift takes it; one asking for a missing shift shows in its own
    // colours, the same on its first load as on every later one.
    EXPECT_EQ(Cmd(*pView, ViewCmd::SetBodyPartParam, 5, 1), 1);
    EXPECT_EQ(Cmd(*pView, ViewCmd::SetBodyPart, 5, SHIFTED), 1);
    EXPECT_NE(pView->GetLoadedPart(5), nullptr);
    EXPECT_NE(pView->Plain(5)[2].GetWord(), pView->GetLoadedPart(5)->GetPalette()[2].GetWord());
    EXPECT_EQ(Cmd(*pView, ViewCmd::SetBodyPartParam, 6, 2), 1);
    EXPECT_EQ(Cmd(*pView, ViewCmd::SetDefaultBodyPart, 6, SHIFTED), 1);
    for (int nLoad = 0; nLoad < 2; ++nLoad) {
        SCOPED_TRACE(nLoad);
        const CAniGroup* pGroup = pView->LoadPart(6);
        ASSERT_NE(pGroup, nullptr) << "entry 2 is missing";
        EXPECT_EQ(pView->Plain(6)[2].GetWord(), pGroup->GetPalette()[2].GetWord());
    }
    // The parts loaded since then do not change the count, which is back at the 3 frames of the
    // idle action.
    EXPECT_EQ(pView->GetFrameCount(), 3);
    EXPECT_EQ(pView->LoadPart(22), nullptr);
    EXPECT_EQ(pView->LoadPart(-1), nullptr);

    // Leaving the viewport gives every group back; entering loads them again.
    ASSERT_TRUE(pView->OnEnterViewport(false));
    EXPECT_EQ(pView->GetLoadedPart(3), nullptr);
    EXPECT_EQ(pView->GetLoadedPart(12), nullptr);
    ASSERT_TRUE(pView->OnEnterViewport(true));
    EXPECT_NE(pView->GetLoadedPart(3), nullptr);
    delete pView;
}

// A held part is asked for every frame: what it draws with follows the id it stands for and
// the tables of the moment, not those of its first load.
TEST_F(CreatureViewTest, HeldPartReadsItsActionsFromTheIdAndTablesOfEachAsking)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    Cmd(*pView, ViewCmd::DoAction, 4);
    ASSERT_NE(pView->LoadPart(3), nullptr);
    // Action 4 is the second run of eight groups and the facing is 0, hence group 8.
    EXPECT_EQ(pView->GetFrameGroup(3), 8);

    // Shown by its default, a new default brings its own actions while the group stays held.
    const CAniGroup* pHeld = pView->GetLoadedPart(3);
    Cmd(*pView, ViewCmd::SetDefaultBodyPart, 3, BIG);
    // The same group pointer comes back although the default now names another resource. Only the
    // action lookup follows the new id, and that is why the frame group turns to -1.
    EXPECT_EQ(pView->LoadPart(3), pHeld);
    EXPECT_EQ(pView->GetFrameGroup(3), -1) << "the new default lacks action 4";
    Cmd(*pView, ViewCmd::SetDefaultBodyPart, 3, BODY);
    EXPECT_EQ(pView->LoadPart(3), pHeld);
    EXPECT_EQ(pView->GetFrameGroup(3), 8);

    // Tables let go (the view out of sight, so it holds nothing they take with them): the
    // record is gone, and the part with it, until they are opened again.
    ASSERT_TRUE(pView->OnEnterViewport(false));
    g_ResLoader.ReleaseAllData();
    EXPECT_EQ(pView->LoadPart(3), nullptr);
    ASSERT_TRUE(g_ResLoader.LoadAllData());
    ASSERT_TRUE(pView->OnEnterViewport(true));
    EXPECT_NE(pView->GetLoadedPart(3), nullptr);
    EXPECT_EQ(pView->GetFrameGroup(3), 8);
    delete pView;
}

TEST_F(CreatureViewTest, PartThatCannotBeShownIsLookedForOnceAndGivenBackWithTheView)
{
    constexpr int32_t NO_FILE_2 = 505;
    // The part must be registered before the data is loaded, or the loaded tables would not
    // contain it.
    AddPart(NO_FILE_2, {0, 4}, 1, 8, 8, false);
    ASSERT_TRUE(LoadViewData());
    CResCache& cache = g_ResLoader.GetCache();
    // References the cache counts for a part's sprite group, leaving out the one asked with.
    auto refs = [&cache](int32_t lId) {
        CResHandle handle;
        if (!cache.Find(lId + RESKEY_ACTOR, &handle))
            return 0;
        cache.Release(lId + RESKEY_ACTOR);
        return handle.GetRefCount() - 1;
    };
    TestView* pView = NewView();
    // Part 4 has no default; part 6 falls back to one that loads, part 7 to one that fails too.
    Cmd(*pView, ViewCmd::SetBodyPart, 4, NO_FILE);
    Cmd(*pView, ViewCmd::SetDefaultBodyPart, 6, BODY);
    Cmd(*pView, ViewCmd::SetBodyPart, 6, NO_FILE);
    Cmd(*pView, ViewCmd::SetDefaultBodyPart, 7, NO_FILE_2);
    Cmd(*pView, ViewCmd::SetBodyPart, 7, NO_FILE);
    // Parts are asked for again on each drawing, so repeated asking and re-entering must neither
    // add references nor write the error line again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pView->LoadPart(4), nullptr);
        EXPECT_EQ(pView->LoadPart(7), nullptr);
        ASSERT_TRUE(pView->OnEnterViewport(true));
    }
    EXPECT_EQ(refs(NO_FILE), 1) << "held once, by part 4 only";
    // Part 7 moved on from its resource to the default and holds that one, even though it cannot
    // be shown either.
    EXPECT_EQ(refs(NO_FILE_2), 1);
    // One reference is the view's own body in part 3, the other is the fallback of part 6.
    EXPECT_EQ(refs(BODY), 2);
    EXPECT_EQ(CountErrors("actor image(503) not exist!"), 1);

    // Out of the viewport nothing is held; back in, each part holds its one again.
    ASSERT_TRUE(pView->OnEnterViewport(false));
    EXPECT_EQ(cache.GetInUseCount(), 0u);
    ASSERT_TRUE(pView->OnEnterViewport(true));
    EXPECT_EQ(refs(NO_FILE), 1);

    // A new default shows the part that could not be shown.
    Cmd(*pView, ViewCmd::SetDefaultBodyPart, 4, BODY);
    EXPECT_NE(pView->LoadPart(4), nullptr);
    EXPECT_EQ(pView->PartRes(4), BODY);
    EXPECT_EQ(refs(NO_FILE), 0);
    EXPECT_EQ(refs(BODY), 3);

    delete pView;
    // Deleting the view has to return failed loads as well as good ones, or an entry would stay in
    // use for good.
    for (int32_t lId : {NO_FILE, NO_FILE_2, BODY})
        EXPECT_EQ(refs(lId), 0) << lId;
    EXPECT_EQ(cache.GetInUseCount(), 0u);
}

TEST_F(CreatureViewTest, PartPaletteHoldsOnlyTheGroupsOwnColours)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    Cmd(*pView, ViewCmd::SetBodyPartParam, 5, 1);
    Cmd(*pView, ViewCmd::SetBodyPart, 5, SHIFTED);
    ASSERT_NE(pView->GetLoadedPart(5), nullptr);
    // The groups have 64 colours: the shift and the bright tables stop there.
    EXPECT_EQ(pView->ColorCount(3), 64);
    EXPECT_EQ(pView->ColorCount(5), 64);
    // Index 63 is the last colour the group has, so this shows that the shift reaches the end of
    // the range and is not one short.
    EXPECT_NE(pView->Plain(5)[63].GetWord(), pView->GetLoadedPart(5)->GetPalette()[63].GetWord());
    // At the highest brightness the last colour has become full white.
    EXPECT_EQ(pView->Bright(3, 27)[63].GetWord(), 0xFFFF);
    // 64 is the first entry past the group's colours and 255 the last of a full palette; entries
    // in that range must stay 0 and not hold leftovers.
    for (int i : {64, 128, 255}) {
        EXPECT_EQ(pView->Plain(5)[i].GetWord(), 0) << i;
        EXPECT_EQ(pView->Bright(3, 27)[i].GetWord(), 0) << i;
    }
    delete pView;
}

TEST_F(CreatureViewTest, HitTestFindsBodyPixelsOnLargeFramesAndTheBoxOnSmallOnes)
{
    ASSERT_TRUE(LoadViewData());
    // Look type 0 has its anchor at (10, 20); frame 0 of group 0 has the drawing offset (0, 1)
    // and its column 0 transparent. A point (x, y) from the anchor is pixel (x + 10, y + 19).
    TestView* pBig = NewView(0, 5, BIG);
    // Takes a pixel of the frame and gives the one-pixel rectangle around it relative to the
    // anchor: pixel (5, 5) becomes left -5, top -14.
    auto at = [](int x, int y) { return RECT{x - 10, y - 19, x - 10 + 1, y - 19 + 1}; };
    EXPECT_TRUE(pBig->HitTest(at(5, 5)));
    EXPECT_FALSE(pBig->HitTest(at(0, 100))) << "the transparent column";
    EXPECT_FALSE(pBig->HitTest(at(200, 5))) << "outside the frame";
    EXPECT_FALSE(pBig->HitTest(at(-1, 5)));
    EXPECT_TRUE(pBig->HitTest(at(1, 100)));
    // With the body moved 3 to the right, x 3 falls on the transparent column 0 and x 4 on the
    // solid column 1.
    pBig->SetTileOffset(POINT{3, 0});
    EXPECT_FALSE(pBig->HitTest(at(3, 100))) << "the tile offset moves the body";
    EXPECT_TRUE(pBig->HitTest(at(4, 100)));
    delete pBig;

    TestView* pSmall = NewView(0, 5, BODY);
    // The same transparent column that misses on the large frame hits here, because pixels are not
    // consulted for a small one. Column 8 is just past the box.
    EXPECT_TRUE(pSmall->HitTest(at(0, 5))) << "a small frame is hit by its box";
    EXPECT_FALSE(pSmall->HitTest(at(8, 5)));
    delete pSmall;

    TestView* pMonster = NewView(0, 4, BIG);
    Cmd(*pMonster, ViewCmd::Die);
    EXPECT_FALSE(pMonster->HitTest(at(5, 5))) << "a dying monster cannot be picked";
    delete pMonster;

    TestView bare;
    EXPECT_FALSE(bare.HitTest(at(5, 5))) << "no body part loaded";
}

TEST_F(CreatureViewTest, DyingViewDeletesItselfAfter91TicksAndClearsItsWatchers)
{
    ASSERT_TRUE(LoadViewData());
    FakeSound sound;
    g_pSound = &sound;
    struct Case {
        int32_t lLookType, lCID;
        int nMagics;
        bool bSound;
    };
    // Creature type 4 is the monster. Look type 0 has both death magic and sound, but the sound
    // plays only for the monster; look type 3 has neither, even for type 4.
    for (const Case& c : {Case{0, 4, 1, true}, Case{0, 5, 1, false}, Case{3, 4, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.lLookType) + " " + std::to_string(c.lCID));
        // Both the shared record of played sounds and the fake's own list are cleared, so a sound
        // from one case cannot count in the next.
        Fun_ClearPlayedSound();
        sound.played.clear();
        TestView* pView = NewView(c.lLookType, c.lCID);
        CCreatureView* pWatchA = pView;
        CCreatureView* pWatchB = pView;
        CCreatureView* pGone = pView;
        pView->AddWatch(&pWatchA);
        pView->AddWatch(&pGone);
        pView->AddWatch(&pWatchB);
        // Taken out from between two others, which must both still be cleared when the view goes.
        pView->RemoveWatch(&pGone);
        int nReleased = 0;
        pView->AttachMagic(SViewMagicRecord{600, -1, {}});
        ASSERT_EQ(pView->GetAttachList().size(), 1u);
        // The object was made by the view itself, so the counter can only be hooked in afterwards.
        // It has to outlive the view, which releases the object as it goes.
        static_cast<FakeAttach*>(pView->GetAttachList()[0])->m_pReleased = &nReleased;
        CViewProxy(pView).Die();
        // 450 ms, one step short of the end, so the view must still be alive.
        Ticks(90);
        ASSERT_NE(pWatchA, nullptr);
        // Counted just before the last step, so the differences hold only what the deletion itself
        // causes.
        const int nAdds = m_Items.m_nAdds;
        const int nRemoves = m_Items.m_nRemoves;
        Ticks(1);
        // The watch pointers are used from here on because pView no longer points at a living
        // object.
        EXPECT_EQ(pWatchA, nullptr);
        EXPECT_EQ(pWatchB, nullptr);
        // Only compared and never followed: it still holds the old address, which shows why a
        // holder must not use a pointer after taking its watch back.
        EXPECT_NE(pGone, nullptr) << "an address taken back is left alone";
        EXPECT_EQ(nReleased, 1) << "attached objects go with the view";
        EXPECT_EQ(m_Items.m_nAdds - nAdds, c.nMagics) << "the death magic";
        EXPECT_EQ(m_Items.m_nRemoves - nRemoves, 1) << "the view left the map";
        EXPECT_EQ(sound.played, c.bSound ? std::vector<int>{4003} : std::vector<int>{}) << "a monster's death sound";
        Ticks(20);  // timers of the dead view must not fire; the magic plays out
    }
    // The fake sound is local to this test, so the global is set back before it goes.
    g_pSound = GetNullSound();
}

TEST_F(CreatureViewTest, AfterImagesGoOnTheMapAndLetGoOfAViewThatDiesFirst)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    const int nAdds = m_Items.m_nAdds;
    EXPECT_EQ(Cmd(*pView, ViewCmd::AfterImage, 100, 10), 1);
    ASSERT_EQ(m_Items.m_nAdds, nAdds + 1);
    // An afterimage is a separate map item, found here as the last one added. It does not belong
    // to the view and may outlive it.
    auto* pImage = dynamic_cast<CStaticObjEx*>(m_Items.m_pLast);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->GetView(), pView);
    EXPECT_EQ(pImage->GetAlpha(), 100);
    delete pView;
    // The image keeps a pointer to its view while it fades, so the dying view has to clear it or
    // the image would go on using freed memory.
    EXPECT_EQ(pImage->GetView(), nullptr);
    Ticks(50);  // it fades out and deletes itself

    // A status asking for afterimages leaves one every 15 ms; a dying view leaves none.
    pView = NewView();
    pView->ShowShadow(true);
    const int nBefore = m_Items.m_nAdds;
    // Six steps are 30 ms, which at one image every 15 ms makes two.
    Ticks(6);
    EXPECT_EQ(m_Items.m_nAdds, nBefore + 2);
    pView->ShowShadow(false);
    Cmd(*pView, ViewCmd::Die);
    // The command still reports 1 while dying; only the unchanged count of added items shows that
    // no image was made.
    EXPECT_EQ(Cmd(*pView, ViewCmd::AfterImage, 100, 10), 1);
    EXPECT_EQ(m_Items.m_nAdds, nBefore + 2);
    delete pView;
    Ticks(50);
}

TEST_F(CreatureViewTest, AnAfterimageStillFadingGoesWithTheMap)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    EXPECT_EQ(Cmd(*pView, ViewCmd::AfterImage, 100, 10), 1);
    ASSERT_NE(dynamic_cast<CStaticObjEx*>(m_Items.m_pLast), nullptr);
    // Counted after the image is on the map, so the rise by one can be put down to the release
    // that follows.
    const int nRemoves = m_Items.m_nRemoves;
    CMapItem::ReleaseSelfOwned();  // what the map's teardown does
    EXPECT_EQ(m_Items.m_nRemoves, nRemoves + 1) << "the image left the map and was freed";
    EXPECT_EQ(CMapItem::GetSelfOwnedCount(), 0u);
    delete pView;
    Ticks(50);  // no timer of the freed image fires
}

TEST_F(CreatureViewTest, AttackShowsItsBladeAtTheActionPeriodAndFiresOnlyForAThing)
{
    ASSERT_TRUE(LoadViewData());
    FakeSkillHost host;
    // Set before the attack, since the blade id is asked for while the attack is being shown.
    host.m_lBlade = 600;
    g_pViewSkillHost = &host;
    TestView* pView = NewView();
    SActAttackData attack{};
    attack.pSkill = reinterpret_cast<CSkill*>(&host);
    EXPECT_EQ(CViewProxy(pView).ShowAttack(&attack), 1);
    auto* pBlade = dynamic_cast<CMagic*>(m_Items.m_pLast);
    ASSERT_NE(pBlade, nullptr);
    EXPECT_EQ(pBlade->GetMagicID(), 600);
    EXPECT_EQ(pBlade->GetDelay(), 1000) << "the base's action period";

    // A reference into the view and not a copy, so the address compared below is the one the host
    // received.
    SActParam& param = pView->m_LastParam;
    EXPECT_FALSE(pView->FireAttack(param)) << "a view without a thing delivers nothing";
    EXPECT_EQ(host.m_pFired, nullptr);
    // Any non-null address will do as the thing; the test only needs the view to have one. It is
    // taken away again before the view is deleted.
    pView->SetThing(reinterpret_cast<IMapItemThing*>(&host));
    EXPECT_TRUE(pView->FireAttack(param));
    EXPECT_EQ(host.m_pFired, &param.AttackData);
    // A thing alone is not enough: without a skill nothing is fired. The host's record is cleared
    // on the next line so the earlier delivery cannot be mistaken for a new one.
    param.AttackData.pSkill = nullptr;
    host.m_pFired = nullptr;
    EXPECT_FALSE(pView->FireAttack(param));
    EXPECT_EQ(host.m_pFired, nullptr);
    pView->SetThing(nullptr);
    g_pViewSkillHost = GetNullViewSkillHost();
    delete pView;
    // 500 steps are 2.5 seconds. With the two whole seconds that follow, the blade's one-second
    // frames have time to run out before the test ends.
    Ticks(500);  // the blade plays out at its one-second frames
    Tick(1000);
    Tick(1000);
}

TEST_F(CreatureViewTest, FlightRisesAndMovesFourPointsPerTickToItsTile)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    CViewProxy(pView).SetDir(2);
    // Same row, four tiles to the right: 4 x 64 = 256 pixels, so only x may change.
    const POINT ptTo{14, 10};  // 256 pixels to the right
    EXPECT_EQ(Cmd(*pView, ViewCmd::FlyTo, Ptr(&ptTo)), 1);
    EXPECT_FALSE(pView->IsMoving()) << "the walk stops";
    Ticks(10);
    POINT pt;
    // Ten steps at 4 pixels are 40 pixels, while the height gains 2 per step and reaches 20.
    EXPECT_EQ(pView->GetRealWorld(pt).x, 640 + 40);
    EXPECT_EQ(pt.y, 320);
    EXPECT_EQ(pView->GetItemPropNum(ViewProp::Height), 20);
    // 70 steps would cover 280 pixels, more than the 256 needed, so this shows that the view stops
    // on the tile and does not overshoot.
    Ticks(60);
    EXPECT_EQ(pView->GetRealWorld(pt).x, 14 * 64);
    pView->GetLoc(pt);
    EXPECT_EQ(pt.x, 14);
    // After 170 steps the height would be 340 if it were not held at its limit.
    Ticks(100);
    EXPECT_EQ(pView->GetItemPropNum(ViewProp::Height), 300) << "and stays at 300";
    // A second flight ends the first one's magic.
    FakeAttach* pFirst = static_cast<FakeAttach*>(pView->GetFlyMagic());
    ASSERT_NE(pFirst, nullptr);
    pFirst->m_lFrame = 5;  // past its start, so the new one is not refused
    EXPECT_EQ(Cmd(*pView, ViewCmd::FlyTo, Ptr(&ptTo)), 1);
    // The old magic is not removed at once: it goes into its ending state while the new one takes
    // its place as the flight magic.
    EXPECT_EQ(pFirst->GetState(), ATTACH_STATE_ENDING);
    EXPECT_NE(pView->GetFlyMagic(), pFirst);
    delete pView;
}

TEST_F(CreatureViewTest, HitPointBarIsDrawnCentredAboveThePointAndCutToThePercentage)
{
    ASSERT_TRUE(LoadViewData());
    IBitmap* pBack = g_pCanvasMgr->CreateIBitmap();
    IBitmap* pFront = g_pCanvasMgr->CreateIBitmap();
    ASSERT_TRUE(pBack->Create(20, 4));
    ASSERT_TRUE(pFront->Create(20, 2));
    // Blue for the back and red for the front, so a pixel's colour tells which of the two was
    // drawn there.
    pBack->Fill(0x001F, nullptr);
    pFront->Fill(0xF800, nullptr);
    g_pBloodBack = pBack;
    g_pBlood = pFront;
    TestView view;
    view.DrawHPBar(m_pCanvas, POINT{32, 130});
    EXPECT_TRUE(CanvasUntouched()) << "full and not changed lately";
    CViewProxy(&view).SetHP(3, 4);
    view.DrawHPBar(m_pCanvas, POINT{32, 130});
    // Centred on (32, 20): the back spans x 22..41, y 18..21; the front 75 percent of 20.
    EXPECT_EQ(Pixel(21, 19), test::BACK);
    EXPECT_EQ(Pixel(22, 18), 0x001F);
    EXPECT_EQ(Pixel(41, 21), 0x001F);
    // 75 percent of 20 is 15 columns, x 22 to 36. The front is two rows high and lies centred on
    // the back in rows 19 and 20, so x 37 shows the back again.
    EXPECT_EQ(Pixel(22, 19), 0xF800);
    EXPECT_EQ(Pixel(36, 20), 0xF800);
    EXPECT_EQ(Pixel(37, 20), 0x001F);
    // The globals are cleared before the bitmaps are released, so no later drawing can reach freed
    // ones.
    g_pBloodBack = nullptr;
    g_pBlood = nullptr;
    pBack->Release();
    pFront->Release();
}

TEST_F(CreatureViewTest, AuxiliaryPassDrawsTheAttachedObjectsOfOrderTwoAtTheTileOffset)
{
    ASSERT_TRUE(LoadViewData());
    TestView view;
    int nReleased = 0;
    // Attached straight into the list, as the attach rule would with real objects.
    auto* pFront = new DrawnAttach(1, &nReleased);
    auto* pAux = new DrawnAttach(2, &nReleased);
    const_cast<TFreeListVector<IAttachObj*>&>(view.GetAttachList()).push_back(pFront);
    const_cast<TFreeListVector<IAttachObj*>&>(view.GetAttachList()).push_back(pAux);
    view.SetTileOffset(POINT{3, -2});
    view.DrawAux(m_pCanvas, POINT{20, 30}, 4);
    // Order 1 belongs to another pass, so the object must be skipped here and not merely drawn
    // elsewhere.
    EXPECT_TRUE(pFront->m_Points.empty());
    ASSERT_EQ(pAux->m_Points.size(), 1u);
    // The drawing point (20, 30) plus the offset (3, -2) gives (23, 28).
    EXPECT_EQ(pAux->m_Points[0].x, 23);
    EXPECT_EQ(pAux->m_Points[0].y, 28);
    // Finishing and detaching differ: a finished object stays in the list in its ending state,
    // while a detached one is released at once. That leaves one release and one entry.
    view.FinishObject(pAux);
    EXPECT_EQ(pAux->GetState(), ATTACH_STATE_ENDING);
    view.DetachObject(pFront);
    EXPECT_EQ(nReleased, 1);
    EXPECT_EQ(view.GetAttachList().size(), 1u);
}

// Deletes a view from inside its own timer callback, the way another object's timer would.
class ViewKiller : public ITimerHandler {
public:
    void OnTimer(int) override
    {
        delete m_pView;
        // The handler takes its own timer off after the first call, so the view is deleted once
        // and no timer is left pointing at the killer when the test ends.
        g_pTimeAxis->RemoveTimer(0, this);
    }
    CCreatureView* m_pView = nullptr;
};

TEST_F(CreatureViewTest, ViewDeletedInsideAnotherTimerIsNeverTouchedAgain)
{
    ASSERT_TRUE(LoadViewData());
    TestView* pView = NewView();
    // Walking keeps the view busy on the clock, so there is work of its own due around the moment
    // it is deleted.
    CViewProxy(pView).SetDir(4);
    ViewKiller killer;
    killer.m_pView = pView;
    CCreatureView* pWatch = pView;
    // The watch is the only way to see the deletion, since the test itself never deletes the view
    // and pView is left dangling.
    pView->AddWatch(&pWatch);
    // Due with the view's own 5 ms timers: the view's timers that fall in the same check
    // must not fire after it is gone.
    g_pTimeAxis->AddTimer(0, &killer, 5, "ViewKiller");
    Ticks(1);
    EXPECT_EQ(pWatch, nullptr);
    // Ten more steps give a timer left behind by the view the chance to fire into freed memory,
    // which is what must not happen.
    Ticks(10);
}

}  // namespace
