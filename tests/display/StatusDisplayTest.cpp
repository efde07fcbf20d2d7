/*
 * Tests what a creature view shows while statuses are in force. SetUp writes a table of status
 * nodes as property text and loads it; Show then starts or ends a status by id, and the view works
 * out its tint, alpha, freeze, spin, shape, action, emitters and magic from the statuses still
 * running. The tests start and end statuses in different orders, because the hard part is what
 * remains when one of several ends. The emitter host is a global that SetUp points at the fixture
 * and TearDown resets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/AttachObj.h"
#include "display/CreatureView.h"
#include "display/EmitterHost.h"
#include "display/ViewProxy.h"
#include "tests/support/AttachViewKit.h"

namespace {

using test::AttachView;
using test::AttachViewTest;

// Hands out addresses that stand for emitters and writes down what the view asks.
class StandInEmitters : public IEmitterHost {
public:
    // The result points at an int and not at a real emitter, so code under test may store, compare
    // and hand it back but not look inside. Slot i belongs to the i-th creation and is not reused,
    // which lets a test tell which emitter was released. There is room for 64 creations in a test.
    CParticleEmitter* CreateEmitter(int32_t lDefId) override
    {
        created.push_back(lDefId);
        return reinterpret_cast<CParticleEmitter*>(&m_Slots[created.size() - 1]);
    }
    void ReleaseEmitter(CParticleEmitter* pEmitter) override { released.push_back(pEmitter); }
    CParticleEmitter* Slot(size_t i) { return reinterpret_cast<CParticleEmitter*>(&m_Slots[i]); }

    std::vector<int32_t> created;
    std::vector<CParticleEmitter*> released;

private:
    int m_Slots[64] = {};
};

// Looks a shape can take: their look type, then part 3's sprite group with alpha and shift.
constexpr int32_t LOOK_A = 2001;     // type 1, part 3 = 601, alpha 200, shift 2
constexpr int32_t LOOK_B = 2002;     // type 2, part 3 = 602
constexpr int32_t LOOK_UNREAD = 2003;  // a look type the file does not have

// Builds one row of a look: the row's own data is the part number, and its single child carries
// the sprite group and whatever follows it.
kx::SResTableItem LookPart(uint8_t byPart, std::vector<uint8_t> res)
{
    return kx::SResTableItem{0, {byPart}, {kx::SResTableItem{0, std::move(res), {}}}};
}

class StatusDisplayTest : public AttachViewTest {
protected:
    void SetUp() override
    {
        AttachViewTest::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so the failure has to
        // be checked here before going on.
        if (HasFatalFailure())
            return;
        // Four bytes of sprite group, then one byte of alpha and one of shift. LOOK_B stops after
        // the group, so a part wearing it keeps the creature's own alpha and shift.
        std::vector<uint8_t> resA = test::Ints({601});
        resA.push_back(200);
        resA.push_back(2);
        m_Looks = {
            {LOOK_A, test::Ints({1}), {LookPart(3, resA)}},
            {LOOK_B, test::Ints({2}), {LookPart(3, test::Ints({602}))}},
            {LOOK_UNREAD, test::Ints({9}), {LookPart(3, test::Ints({603}))}},
        };
        AddMagic(700, 10, "Delay = 10\nLoopTime = 0");
        // The tens digit groups the ids: 1 tints, 2 alphas, 3 freezes and spins, 4 shapes, 5
        // actions, 6 emitters, 7 magics and after-images. Some values are out of range on purpose,
        // such as tint 6 or priority 10, and 34 lacks the spin's frame, to show that these are
        // ignored.
        const std::pair<int32_t, const char*> nodes[] = {
            {11, "Status_ChangePal = 3"},
            {12, "Status_ChangePal = 1"},
            {13, "Status_ChangePal = 6"},
            {21, "Status_Alpha = 100"},
            {22, "Status_Alpha = 50"},
            {23, "Status_Alpha = 0"},
            {24, "Status_Alpha = 255"},
            {31, "Status_Stop = 1"},
            {32, "Status_Stop = 2"},
            {33, "Status_Turn = 8, 2"},
            {34, "Status_Turn = 8"},
            {41, "Status_ChangeShap = 2001, 5"},
            {42, "Status_ChangeShap = 2002, 3"},
            {43, "Status_ChangeShap = 2003, 7"},
            {44, "Status_ChangeShap = 2001"},
            {45, "Status_ChangeShap = 2002, 10"},
            {51, "Status_DoAction = 5, 0"},
            {52, "Status_DoAction = 5, 1"},
            {53, "Status_DoAction = 31, 0"},
            {61, "Status_Particle = 7, 0, 3"},
            {62, "Status_Particle = 8, 3, 22, 5"},
            {63, "Status_Particle = 9"},
            {71, "MagicID = 700\nStatus_ChangePal = 2"},
            {72, "MagicID = 799"},
            {73, "Status_bNeedShadow = 1"},
            {74, "MagicID = 700"},
        };
        for (const auto& [lId, szProps] : nodes)
            AddStatusView(lId, szProps);
        ASSERT_TRUE(LoadViewData());
        // The host must be in place before a view shows a status with particles, since emitters
        // are asked for at that moment.
        g_pEmitterHost = &m_Emitters;
    }
    void TearDown() override
    {
        // m_Emitters dies with the fixture, so the global must not go on pointing at it.
        g_pEmitterHost = GetNullEmitterHost();
        AttachViewTest::TearDown();
    }

    // Returns what the view reports, the number of magics attached or ended. Statuses without a
    // magic of their own give 0 even when they change how the creature looks.
    static int32_t Show(CCreatureView& view, bool bAdd, int32_t lId)
    {
        return view.OnCommand(ViewCmd::ShowStatus, bAdd ? 1 : 0, lId);
    }

    StandInEmitters m_Emitters;
};

TEST_F(StatusDisplayTest, TintsAlphasAndSpinsCombineAcrossStatuses)
{
    // What the view must report after the step. A tint of -1 and an alpha of 0 both stand for none
    // in force.
    struct Step {
        int32_t lId;  // negative: that status ends
        int32_t lPalMode;
        int32_t lAlpha;
        bool bHidden;
        bool bTurning;
    };
    struct Case {
        const char* szName;
        std::vector<Step> steps;
    };
    // In the first case status 11 gives tint 3 and 12 gives tint 1, so 1 shows until 12 ends and 3
    // comes back. Alpha 0 is not treated as the lowest alpha: it sets the hidden flag, and the 100
    // from status 21 stays as it was.
    const Case cases[] = {
        {"the lowest tint shows, the next when it ends",
         {{11, 3, 0, false, false}, {12, 1, 0, false, false}, {-12, 3, 0, false, false}, {-11, -1, 0, false, false}}},
        {"a tint outside 1..5 is none", {{13, -1, 0, false, false}, {-13, -1, 0, false, false}}},
        {"the lowest alpha shows, the next when it ends",
         {{21, -1, 100, false, false}, {22, -1, 50, false, false}, {-22, -1, 100, false, false},
          {-21, -1, 0, false, false}}},
        {"alpha 0 hides and keeps the alpha shown", {{21, -1, 100, false, false}, {23, -1, 100, true, false},
                                                     {-23, -1, 100, false, false}, {-21, -1, 0, false, false}}},
        {"alpha 255 is none", {{24, -1, 0, false, false}, {-24, -1, 0, false, false}}},
        {"a spin needs its action and frame", {{34, -1, 0, false, false}, {33, -1, 0, false, true},
                                               {-34, -1, 0, false, true}, {-33, -1, 0, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // A new view for each case, so a status left over from one cannot colour the next.
        AttachView* pView = NewAttachView();
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.lId);
            EXPECT_EQ(Show(*pView, s.lId > 0, s.lId > 0 ? s.lId : -s.lId), 0) << "no magic attached or ended";
            EXPECT_EQ(pView->GetPalMode(), s.lPalMode);
            EXPECT_EQ(pView->GetStatusAlpha(), s.lAlpha);
            EXPECT_EQ(pView->TestFlag(MAP_ITEM_FLAG_HIDDEN) != 0, s.bHidden);
            EXPECT_EQ(pView->IsTurning(), s.bTurning);
            // An alpha of 0 means no status alpha, so the parts are compared only when one is in
            // force and the creature is not hidden.
            if (s.lAlpha > 0 && !s.bHidden) {
                EXPECT_EQ(pView->GetPartAlpha(3), s.lAlpha) << "every part is drawn at the status alpha";
            }
        }
        delete pView;
    }
}

TEST_F(StatusDisplayTest, TwoFreezesHoldTheFirstFrameUntilBothEnd)
{
    AttachView* pView = NewAttachView();
    pView->SetFrame(2);
    Show(*pView, true, 31);
    EXPECT_EQ(pView->GetStopCount(), 1);
    // Moves the view to another frame between the two freezes. If the second freeze saved its
    // frame too, the stop frame would become 1.
    pView->SetFrame(1);
    Show(*pView, true, 32);
    EXPECT_EQ(pView->GetStopCount(), 2);
    EXPECT_EQ(pView->GetStopFrame(), 2) << "the first freeze's frame";
    Show(*pView, false, 31);
    EXPECT_EQ(pView->GetStopCount(), 1) << "still frozen";
    Show(*pView, false, 32);
    // The count alone says whether the view is frozen. The saved action and frame stay behind
    // after the last freeze ends and mean nothing by then.
    EXPECT_EQ(pView->GetStopCount(), 0);
    EXPECT_EQ(pView->GetStopAction(), 0);
    EXPECT_EQ(pView->GetStopFrame(), 2);
    delete pView;
}

TEST_F(StatusDisplayTest, SpinTurnsOneDirectionPerDrawAndAFreezeWinsOverIt)
{
    AttachView* pView = NewAttachView();
    pView->SetFrame(2);
    SViewFrame shown = pView->PrepareShownFrame();
    EXPECT_EQ(shown.lAction, 0);
    EXPECT_EQ(shown.lFrame, 2) << "nothing in force: the frame as it is";
    Show(*pView, true, 33);  // action 8, frame 2
    // Each draw lowers the direction by one and wraps from 0 back to 7, so nine draws cover a full
    // turn and the wrap.
    const int32_t dirs[] = {7, 6, 5, 4, 3, 2, 1, 0, 7};
    for (int32_t lDir : dirs) {
        // This call is not a plain read: during a spin it also turns the creature, so calling it
        // twice for one draw would skip a direction.
        shown = pView->PrepareShownFrame();
        EXPECT_EQ(shown.lAction, 8);
        EXPECT_EQ(shown.lFrame, 2);
        EXPECT_EQ(shown.lDir, lDir);
        EXPECT_EQ(pView->GetFacing(), lDir);
        EXPECT_EQ(pView->GetViewFrame().lDir, lDir);
    }
    // Sets a frame of the view's own that differs from the spin's frame 2. The freeze must save
    // this one, action 0 and frame 1, and not what the spin displays.
    pView->SetFrame(1);
    Show(*pView, true, 31);
    shown = pView->PrepareShownFrame();
    EXPECT_EQ(shown.lAction, 0) << "the action and frame the freeze saved";
    EXPECT_EQ(shown.lFrame, 1);
    EXPECT_EQ(shown.lDir, 6) << "the spin still turns";
    // The spin ends while the freeze still holds, then the freeze ends. The frame set next must
    // show again, which proves that neither is still in force.
    Show(*pView, false, 33);
    Show(*pView, false, 31);
    pView->SetFrame(0);
    shown = pView->PrepareShownFrame();
    EXPECT_EQ(shown.lFrame, 0);
    EXPECT_EQ(shown.lDir, 6) << "the creature stays facing where the spin left it";
    delete pView;
}

TEST_F(StatusDisplayTest, ShapesShowByPriorityAndGiveTheCreatureItsOwnPartsBack)
{
    // What part 3 and the look must be after the step. lTop is the priority of the shape shown, or
    // -1 for the creature's own look.
    struct Step {
        int32_t lId;  // negative: that status ends
        int32_t lPart3, lPal3, lAlpha3;
        int32_t lLookType, lTop;
    };
    struct Case {
        const char* szName;
        std::vector<Step> steps;
    };
    // Own parts: part 3 = SHIFTED with shift 1 and alpha 80, look type 0.
    const int32_t OWN = 504;
    // In the first case 41 has priority 5 and 42 has 3, so 42 waits. When 41 ends, 42 shows group
    // 602 with shift 1 and alpha 80, the creature's own values: the 2 and 200 that came with 601
    // must not linger. Status 43 would win with priority 7, but its look type 9 cannot be read, so
    // whatever was below it shows.
    const Case cases[] = {
        {"a lower shape waits behind the one shown",
         {{41, 601, 2, 200, 1, 5}, {42, 601, 2, 200, 1, 5}, {-41, 602, 2, 200, 2, 3}, {-42, OWN, 1, 80, 0, -1}}},
        {"the lower one ending first changes nothing shown",
         {{42, 602, 1, 80, 2, 3}, {41, 601, 2, 200, 1, 5}, {-42, 601, 2, 200, 1, 5}, {-41, OWN, 1, 80, 0, -1}}},
        {"an unreadable look is dropped at once", {{43, OWN, 1, 80, 0, -1}, {-43, OWN, 1, 80, 0, -1}}},
        {"an unreadable look over another shows the other",
         {{42, 602, 1, 80, 2, 3}, {43, 602, 1, 80, 2, 3}, {-43, 602, 1, 80, 2, 3}, {-42, OWN, 1, 80, 0, -1}}},
        {"priority 0 when none is given", {{44, 601, 2, 200, 1, 0}, {-44, OWN, 1, 80, 0, -1}}},
        {"a priority past 9 is none", {{45, OWN, 1, 80, 0, -1}, {-45, OWN, 1, 80, 0, -1}}},
        {"the same priority taken is refused", {{41, 601, 2, 200, 1, 5}, {41, 601, 2, 200, 1, 5},
                                                {-41, OWN, 1, 80, 0, -1}, {-41, OWN, 1, 80, 0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        AttachView* pView = NewAttachView();
        ASSERT_EQ(pView->OnCommand(ViewCmd::SetBodyPart, 3, OWN), 1);
        pView->OnCommand(ViewCmd::SetBodyPartParam, 3, 1);
        pView->OnCommand(ViewCmd::SetBodyPartAlpha, 3, 80);
        // Part 5 is in none of the looks. Its shift and alpha are set so that a change of shape
        // which resets all parts would be noticed.
        pView->OnCommand(ViewCmd::SetBodyPartParam, 5, 4);
        pView->OnCommand(ViewCmd::SetBodyPartAlpha, 5, 90);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.lId);
            Show(*pView, s.lId > 0, s.lId > 0 ? s.lId : -s.lId);
            EXPECT_EQ(pView->GetPartRes(3), s.lPart3);
            EXPECT_EQ(pView->PartPal(3), s.lPal3);
            EXPECT_EQ(pView->PartAlpha(3), s.lAlpha3);
            EXPECT_EQ(pView->GetViewFrame().lLookType, s.lLookType);
            EXPECT_EQ(pView->GetShapeTop(), s.lTop);
            // Priority 0 is a real shape, so the test is for 0 or more and not for a value above
            // 0.
            EXPECT_EQ(pView->IsShapeChanged(), s.lTop >= 0);
            // The looks list part 3 only: the others keep their shift and alpha.
            EXPECT_EQ(pView->PartPal(5), 4);
            EXPECT_EQ(pView->PartAlpha(5), 90);
        }
        EXPECT_EQ(pView->GetPartRes(3), OWN);
        // Shapes are kept by priority, and 7 is the one status 43 asks for. A look left there
        // would hide every lower shape.
        EXPECT_EQ(pView->Shape(7), 0) << "the dropped look does not stay";
        delete pView;
    }
    // Shows that the look was dropped because of its type, which the data does not have, and not
    // for some other reason.
    EXPECT_TRUE(Logged("nType out mstid=2003 ntype=9"));
}

TEST_F(StatusDisplayTest, ShapeReloadsTheLookTypeData)
{
    AttachView* pView = NewAttachView();
    const int nBefore = pView->m_nInitRes;
    // The part has to be loaded beforehand, or finding it unloaded after the change would prove
    // nothing.
    ASSERT_NE(pView->GetLoadedPart(3), nullptr);
    Show(*pView, true, 41);
    EXPECT_EQ(pView->m_nInitRes, nBefore + 1);
    EXPECT_EQ(pView->GetLoadedPart(3), nullptr) << "parts load again when drawn";
    Show(*pView, false, 41);
    // Ending the shape loads the look data a second time, since the creature's own look type has
    // to come back.
    EXPECT_EQ(pView->m_nInitRes, nBefore + 2);
    delete pView;
}

TEST_F(StatusDisplayTest, ForcedActionStopsAWalkAndEndsWithItsStatus)
{
    struct Case {
        int32_t lId;
        int32_t lHits, lForceFlag;
    };
    // The second number of Status_DoAction picks how it runs: 0 plays the action once without
    // force, 1 repeats it with hit count -1 and the force flag set.
    const Case cases[] = {{51, 1, 0}, {52, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lId);
        AttachView* pView = NewAttachView();
        // Starts a walk, so the test can see that the status's action stops it.
        CViewProxy(pView).SetDir(2);
        ASSERT_TRUE(pView->IsMoving());
        Show(*pView, true, c.lId);
        EXPECT_FALSE(pView->IsMoving());
        EXPECT_EQ(pView->GetViewFrame().lAction, 5);
        EXPECT_TRUE(pView->IsActionByCmd());
        EXPECT_EQ(pView->m_LastParam.lHits, c.lHits);
        EXPECT_EQ(pView->m_LastParam.lForceFlag, c.lForceFlag);
        Show(*pView, false, c.lId);
        EXPECT_EQ(pView->GetViewFrame().lAction, 0) << "action 5 was still shown";
        EXPECT_FALSE(pView->IsActionByCmd());

        // Another action has taken over: it stays.
        Show(*pView, true, c.lId);
        // A later action takes the view over, so ending the status must leave it alone. Going back
        // to action 0 regardless would cut off action 2.
        pView->StartAction(2, nullptr);
        Show(*pView, false, c.lId);
        EXPECT_EQ(pView->GetViewFrame().lAction, 2);
        EXPECT_FALSE(pView->IsActionByCmd());
        delete pView;
    }
    AttachView view;
    const int nStarts = view.m_nStarts;
    // Action 31 is refused before anything starts, so neither the start count nor the by-command
    // mark may change.
    Show(view, true, 53);
    EXPECT_EQ(view.m_nStarts, nStarts) << "no action 31";
    EXPECT_FALSE(view.IsActionByCmd());
}

TEST_F(StatusDisplayTest, EndingStatusTakesOffEveryEmitterItPutOnPartZeroToo)
{
    AttachView* pView = NewAttachView();
    Show(*pView, true, 61);
    // The first number is the definition and the rest are parts, so 7, 0, 3 makes two emitters of
    // definition 7. Part 0 is a real part here and does not end the list.
    EXPECT_EQ(m_Emitters.created, (std::vector<int32_t>{7, 7}));
    EXPECT_EQ(pView->GetPartEmitter(0), m_Emitters.Slot(0));
    EXPECT_EQ(pView->GetPartEmitter(3), m_Emitters.Slot(1));
    Show(*pView, false, 61);
    EXPECT_EQ(m_Emitters.released, (std::vector<CParticleEmitter*>{m_Emitters.Slot(0), m_Emitters.Slot(1)}));
    EXPECT_EQ(pView->GetPartEmitter(0), nullptr);
    EXPECT_EQ(pView->GetPartEmitter(3), nullptr);

    // The list ends at the first value that is no part; a part keeps the emitter it has.
    Show(*pView, true, 62);
    Show(*pView, true, 62);
    // Status 62 lists parts 3, 22 and 5. Part 3 gets an emitter, 22 is no part and ends the list,
    // so 5 gets none. The second showing finds part 3 taken and creates nothing.
    EXPECT_EQ(m_Emitters.created, (std::vector<int32_t>{7, 7, 8}));
    EXPECT_EQ(pView->GetPartEmitter(3), m_Emitters.Slot(2));
    EXPECT_EQ(pView->GetPartEmitter(5), nullptr);
    Show(*pView, true, 63);  // a definition without parts
    EXPECT_EQ(m_Emitters.created.size(), 3u);
    // The view takes its emitters with it.
    delete pView;
    EXPECT_EQ(m_Emitters.released.back(), m_Emitters.Slot(2));
    // Two were released when status 61 ended, and the third when the view was deleted.
    EXPECT_EQ(m_Emitters.released.size(), 3u);

    // Without particles there are no emitters.
    g_pEmitterHost = GetNullEmitterHost();
    // Made after the first view is gone, so that view could still hand its emitter back to the
    // host it came from. With the null host, showing and ending the status must both cope with
    // getting no emitter.
    AttachView view;
    Show(view, true, 61);
    EXPECT_EQ(view.GetPartEmitter(0), nullptr);
    Show(view, false, 61);
}

TEST_F(StatusDisplayTest, MagicOfAStatusIsAttachedOnceAndEndsWithIt)
{
    AttachView* pView = NewAttachView();
    EXPECT_EQ(Show(*pView, true, 71), 1);
    ASSERT_EQ(pView->GetAttachList().size(), 1u);
    IAttachObj* pObj = pView->GetAttachList()[0];
    // The attached object carries the id of the status that started it, and ending goes by that id
    // and not by the magic. That is why ending status 74 below leaves the magic of 71 running,
    // though both name magic 700.
    EXPECT_EQ(pObj->GetOwnerId(), 71);
    EXPECT_EQ(pObj->GetMagicId(), 700);
    EXPECT_EQ(pView->GetPalMode(), 2) << "the rest of the node shows too";
    EXPECT_EQ(Show(*pView, true, 74), 0) << "the same magic has just started";
    EXPECT_EQ(pView->GetAttachList().size(), 1u);
    EXPECT_EQ(Show(*pView, false, 74), 0) << "none of its own to end";
    EXPECT_NE(pObj->GetState(), ATTACH_STATE_ENDING);
    Tick(300);
    EXPECT_EQ(pObj->GetState(), ATTACH_STATE_LOOP) << "it loops while the status lasts";
    // Ending only switches the object to its closing state. It stays in the list, and pObj stays
    // valid, until the clock runs on and the view drops it.
    EXPECT_EQ(Show(*pView, false, 71), 1);
    EXPECT_EQ(pObj->GetState(), ATTACH_STATE_ENDING);
    EXPECT_EQ(pView->GetPalMode(), -1);
    EXPECT_EQ(Show(*pView, false, 71), 0) << "nothing left to end";
    Tick(200);
    EXPECT_TRUE(pView->GetAttachList().empty());
    EXPECT_EQ(Show(*pView, true, 72), 0) << "a magic magic.res lacks";
    EXPECT_TRUE(pView->GetAttachList().empty());
    delete pView;
}

TEST_F(StatusDisplayTest, AfterimagesFollowTheirStatus)
{
    AttachView* pView = NewAttachView();
    const int nBefore = m_Items.m_nAdds;
    Show(*pView, true, 73);
    Ticks(9);
    // Nine ticks leave three after-images, one for every three ticks. The same nine after the
    // status has ended must add none.
    EXPECT_EQ(m_Items.m_nAdds, nBefore + 3);
    Show(*pView, false, 73);
    Ticks(9);
    EXPECT_EQ(m_Items.m_nAdds, nBefore + 3);
    delete pView;
    // Lets any after-images still on the map finish without the view they were taken from.
    Ticks(50);
}

TEST_F(StatusDisplayTest, StatusWithoutANodeChangesNothing)
{
    AttachView* pView = NewAttachView();
    // The creature walks and wears a shape, so there is something an unknown status could disturb.
    CViewProxy(pView).SetDir(2);
    Show(*pView, true, 41);
    // Taken once the walk and the shape are in place, so a later rise could only come from status
    // 999.
    const int nStarts = pView->m_nStarts;
    for (bool bAdd : {true, false}) {
        EXPECT_EQ(Show(*pView, bAdd, 999), 0);
        EXPECT_EQ(pView->GetShapeTop(), 5);
        EXPECT_EQ(pView->GetPalMode(), -1);
        EXPECT_EQ(pView->GetStatusAlpha(), 0);
        EXPECT_EQ(pView->GetStopCount(), 0);
        EXPECT_TRUE(pView->GetAttachList().empty());
        EXPECT_EQ(pView->m_nStarts, nStarts);
    }
    delete pView;
}

}  // namespace
