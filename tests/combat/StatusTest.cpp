// Statuses on a creature: chance, stacking, removal, time, follow-ups and the sweep.
#include <gtest/gtest.h>

#include <functional>

#include "combat/StatusLogText.h"
#include "engine/EventServer.h"
#include "tests/support/StatusKit.h"
#include "world/ThingMsgHandler.h"

namespace {

using test::TestCreature;

const char* const EFFECTS = R"(
Props : effect #1 {
    TypeID = 1
    Two : level #1001 {
        Params = 1, 100, 3, 50
    }
    Share : level #1002 {
        Params = 2, 100
    }
}
ForbidSkill : effect #2001 {
    TypeID = 100
}
Row : effect #11 {
    TypeID = 5
    Cry : level #11001 {
        Params = 66001
    }
}
Knock : effect #12 {
    TypeID = 11
    Two : level #12001 {
        Params = 2
    }
}
Land : effect #13001 {
    TypeID = 6
}
Rise : effect #14001 {
    TypeID = 8
}
)";

const char* const STATUSES = R"(
Rand : status #50 {
    ReplaceExistNum = 0
    Half : level #50001 {
        AddRand = 500
        Time = -1
    }
    Always : level #50002 {
        Time = -1
    }
}
Limit0 : status #51 {
    ReplaceExistNum = 2
    ReplaceType = 0
    L1 : level #51001 {
        Time = -1
    }
    L2 : level #51002 {
        Time = -1
    }
    L3 : level #51003 {
        Time = -1
    }
}
Limit1 : status #52 {
    ReplaceType = 1
    L2 : level #52002 {
        Time = -1
    }
    L3 : level #52003 {
        Time = -1
    }
}
Limit2 : status #53 {
    ReplaceType = 2
    L2 : level #53002 {
        Time = -1
    }
    L3 : level #53003 {
        Time = -1
    }
}
Limit3 : status #54 {
    ReplaceExistNum = 3
    ReplaceType = 3
    L1 : level #54001 {
        Time = -1
    }
    L2 : level #54002 {
        Time = -1
    }
    L3 : level #54003 {
        Time = -1
    }
}
Many : status #55 {
    ReplaceExistNum = 0
    L1 : level #55001 {
        Time = -1
    }
    L2 : level #55002 {
        Time = -1
    }
}
Both : status #56001 {
    Flags = 1, 3
    ReplaceExistNum = 0
    Time = -1
}
One : status #57001 {
    Flags = 1
    ReplaceExistNum = 0
    Time = -1
}
Down : status #58001 {
    Time = 10000
    TimeDown = 1
}
OnTimeOut : status #59001 {
    ShowHideStatus = 1
    Time = 1000
    HideStatus = 60001
}
After : status #60001 {
    Time = -1
}
OnStop : status #61001 {
    ShowHideStatus = 2
    Time = 1000
    HideStatus = 60001
}
Self : status #62001 {
    ShowHideStatus = 2
    Time = -1
    HideStatus = 62001
}
PingA : status #63001 {
    ShowHideStatus = 2
    Time = -1
    HideStatus = 64001
}
PingB : status #64001 {
    ShowHideStatus = 2
    Time = -1
    HideStatus = 63001
}
Zero : status #65001 {
    Time = 0
}
TwoProps : status #66001 {
    Time = -1
    Effect = 1001, 2001, 1002
}
Cry : status #67001 {
    Time = -1
    Effect = 11001, 1002
}
Knocked : status #70001 {
    Time = 1000
    Effect = 12001, 1002
}
Falling : status #71001 {
    Time = 1000
    Effect = 13001, 1002
}
Rising : status #72001 {
    Time = 1000
    Effect = 14001, 1002
}
)";

// Runs what it is given for each event it hears.
class EventHook : public IEventResponse {
public:
    ~EventHook() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvent) override
    {
        m_fn(pEvent);
        return 1;
    }
    std::function<void(IEvent*)> m_fn;
};

// An AI part that turns its creature its own way when first paused, as the monsters' AI does.
class FacingAIPart : public ICreaturePart {
public:
    explicit FacingAIPart(ICreature* pOwner) : m_pOwner(pOwner) {}
    bool Create(ICreature*, int32_t, int32_t) override { return true; }
    ICreature* GetOwner() override { return m_pOwner; }
    CrtPartType GetPartType() override { return CrtPartType::AI; }
    void Forbid(bool bForbid) override
    {
        if (!bForbid) {
            --m_lForbid;
            return;
        }
        if (m_lForbid++ != 0)
            return;
        // Last: the message's listeners may take the creature away, and this part with it.
        const int32_t lDir = m_pOwner->GetCrtPropNum(CrtProp::Dir);
        m_pOwner->SendMsg(ThingMsg::Face, &lDir, sizeof(lDir));
    }

private:
    ICreature* m_pOwner;
    int32_t m_lForbid = 0;
};


class StatusTest : public test::StatusWorldTest {
protected:
    void SetUp() override
    {
        StatusWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Load(EFFECTS, STATUSES)) << ::testing::PrintToString(m_log.errors);
        m_pCrt = Crt();
        ASSERT_NE(m_pCrt, nullptr);
    }
    TestCreature* m_pCrt = nullptr;
};

TEST_F(StatusTest, ChanceFallsWithTheStatusResistance)
{
    struct Case {
        int32_t lID, lResist, lLow, lHigh;  // successes out of 1000 tries
    } cases[] = {
        {50001, 0, 450, 550},  {50001, 200, 350, 450}, {50001, 1000, 0, 0},
        {50001, 1500, 0, 0},   {50002, 1500, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lID << " resist " << c.lResist);
        m_pCrt->SetRawProp(CrtProp::StatusResist, c.lResist);
        int nAdded = 0;
        for (int i = 0; i < 1000; ++i)
            if (Part(m_pCrt)->AddStatus(c.lID, 0)) {
                ++nAdded;
                Part(m_pCrt)->RemoveStatus(c.lID);
            }
        EXPECT_GE(nAdded, c.lLow);
        EXPECT_LE(nAdded, c.lHigh);
    }
}

TEST_F(StatusTest, StackingLimitRefusesOrReplacesByItsType)
{
    struct Case {
        const char* szName;
        std::vector<int32_t> held;
        int32_t lNew;
        bool bAdded;
        std::vector<int32_t> after;
    } cases[] = {
        {"type 0 refuses a third of any level", {51001, 51002}, 51003, false, {51001, 51002}},
        {"type 0 takes a second", {51003}, 51001, true, {51003, 51001}},
        {"type 1 replaces a lower level", {52002}, 52003, true, {52003}},
        {"type 1 replaces the same level", {52003}, 52003, true, {52003}},
        {"type 1 never a higher level", {52003}, 52002, false, {52003}},
        {"type 2 refuses the same level", {53002}, 53002, false, {53002}},
        {"type 2 replaces a lower level", {53002}, 53003, true, {53003}},
        {"type 3 replaces the newest", {54001, 54003, 54002}, 54001, true, {54001, 54003, 54001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        TestCreature* pCrt = Crt();
        for (int32_t lID : c.held)
            ASSERT_TRUE(Part(pCrt)->AddStatus(lID, 0));
        EXPECT_EQ(Part(pCrt)->AddStatus(c.lNew, 0), c.bAdded);
        EXPECT_EQ(Held(pCrt), c.after);
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(StatusTest, RemovalByIdTakesOneAndByFlagsTakesEveryMatch)
{
    for (int32_t lID : {55002, 55001, 55002, 56001, 57001, 56001})
        ASSERT_TRUE(Part(m_pCrt)->AddStatus(lID, 0));
    EXPECT_TRUE(Part(m_pCrt)->RemoveStatus(55000)) << "any level, the oldest";
    EXPECT_EQ(Held(m_pCrt), (std::vector<int32_t>{55001, 55002, 56001, 57001, 56001}));
    EXPECT_TRUE(Part(m_pCrt)->RemoveStatus(55002));
    EXPECT_FALSE(Part(m_pCrt)->RemoveStatus(55002));
    EXPECT_EQ(Held(m_pCrt), (std::vector<int32_t>{55001, 56001, 57001, 56001}));

    EXPECT_FALSE(Part(m_pCrt)->RemoveStatusByFlag(0, 0));
    EXPECT_TRUE(Part(m_pCrt)->RemoveStatusByFlag(1 | 4, 0)) << "flags 1 and 3, no limit";
    EXPECT_EQ(Held(m_pCrt), (std::vector<int32_t>{55001, 57001}));
    EXPECT_TRUE(Part(m_pCrt)->RemoveStatusByFlag(1 | 4, 0)) << "true with nothing to take";
}

TEST_F(StatusTest, TimeEndsTheStatusOnTheWorldAxis)
{
    struct Case {
        int32_t lID, lTime, lResist;
        uint32_t uStillHeldAt, uGoneAt;
    } cases[] = {
        {50002, 0, 0, 100000, 0},     // no time limit
        {65001, 0, 0, 0, 5},          // time 0: the first check
        {58001, 0, 0, 9995, 10005},
        {58001, 0, 250, 7495, 7505},  // shortened by the resistance
        {58001, 0, 1500, 0, 5},
        {55001, 300, 0, 295, 305},    // the caller's time wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lID << " resist " << c.lResist);
        TestCreature* pCrt = Crt();
        pCrt->SetRawProp(CrtProp::StatusResist, c.lResist);
        ASSERT_TRUE(Part(pCrt)->AddStatus(c.lID, c.lTime));
        Tick(c.uStillHeldAt);
        EXPECT_EQ(Part(pCrt)->GetStatuses().size(), 1u);
        if (c.uGoneAt) {
            Tick(c.uGoneAt - c.uStillHeldAt);
            EXPECT_TRUE(Part(pCrt)->GetStatuses().empty());
        }
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(StatusTest, FollowUpsStartOnTimeOutOrOnAnyStop)
{
    struct Case {
        int32_t lID;
        bool bTimeOut;
        bool bFollowed;
    } cases[] = {
        {59001, true, true}, {59001, false, false}, {61001, true, true}, {61001, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lID << (c.bTimeOut ? " timed out" : " removed"));
        TestCreature* pCrt = Crt();
        ASSERT_TRUE(Part(pCrt)->AddStatus(c.lID, 0));
        if (c.bTimeOut)
            Tick(1005);
        else
            Part(pCrt)->RemoveStatus(c.lID);
        EXPECT_EQ(Held(pCrt), c.bFollowed ? std::vector<int32_t>{60001} : std::vector<int32_t>{});
        IMapThing::Destroy(pCrt);
    }
    // The creature's release stops the status too: its follow-up joins the dying part and goes with it.
    TestCreature* pCrt = Crt();
    ASSERT_TRUE(Part(pCrt)->AddStatus(61001, 0));
    const size_t nBefore = g_pStatusMgr->GetReleasedCount();
    IMapThing::Destroy(pCrt);
    EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, 2u);
}

TEST_F(StatusTest, LoopingFollowUpsEndWhenTheCreatureGoes)
{
    struct Case {
        int32_t lID;
        size_t nReleased;  // each id added at most once more
    } cases[] = {{62001, 2}, {63001, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lID);
        TestCreature* pCrt = Crt();
        ASSERT_TRUE(Part(pCrt)->AddStatus(c.lID, 0));
        const size_t nBefore = g_pStatusMgr->GetReleasedCount();
        IMapThing::Destroy(pCrt);
        EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, c.nReleased);
    }
    // While the creature lives, the loop is a status that comes back once per removal.
    ASSERT_TRUE(Part(m_pCrt)->AddStatus(63001, 0));
    Part(m_pCrt)->RemoveStatus(63001);
    EXPECT_EQ(Held(m_pCrt), std::vector<int32_t>{64001});
}

// The add asks the creature's listeners, and the moves pause its AI, whose face message has
// listeners too: any of them may take the creature away, its status part with it. The add
// ends there, the status handed over once and every effect stopped.
TEST_F(StatusTest, ACreatureTakenAwayWhileAStatusIsAddedEndsTheAddCleanly)
{
    struct Case {
        const char* szWhat;
        int32_t lID;
        int32_t lEvent;  // the event whose listener takes the creature away
    };
    const Case cases[] = {
        {"asked whether it may have the status", 55001, ThingEvt::AddStatus},
        {"knocked back", 70001, ThingEvt::Face},
        {"falling", 71001, ThingEvt::Face},
        {"rising", 72001, ThingEvt::Face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        TestCreature* pCrt = Crt();
        ASSERT_NE(pCrt, nullptr);
        pCrt->SetPart(CrtPartType::AI, new FacingAIPart(pCrt));
        const int32_t lUID = pCrt->GetUID();
        EventHook taker;
        taker.m_fn = [](IEvent* pEvent) { IMapThing::Destroy(static_cast<IMapThing*>(pEvent->GetSender())); };
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EventClass::AnyCreature, c.lEvent, &taker, Sender(pCrt), 0));
        const size_t nBefore = g_pStatusMgr->GetReleasedCount();
        const size_t nErrors = m_log.errors.size();
        CStatusPart* pPart = Part(pCrt);
        EXPECT_FALSE(pPart->AddStatus(c.lID, 0));
        EXPECT_EQ(Thing(lUID), nullptr);
        EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, 1u);
        // The moves' timers went with their effects: nothing ticks on a creature that is gone.
        Tick(2000);
        EXPECT_EQ(m_log.errors.size(), nErrors) << ::testing::PrintToString(m_log.errors);
    }
}

TEST_F(StatusTest, EffectsOfOneAddRecalculateOnce)
{
    Tick(5);
    const int nBefore = test::g_ThingTrace.nUpdateViews;
    ASSERT_TRUE(Part(m_pCrt)->AddStatus(66001, 0));
    // One view update per property added (three), and one recalculation for both effects.
    EXPECT_EQ(test::g_ThingTrace.nUpdateViews - nBefore, 4);
    EXPECT_GT(m_pCrt->GetCrtPropNum(CrtProp::MaxHP), 200) << "100 base, 100 bonus and a share";
    EXPECT_EQ(m_pCrt->IsRecalcPending(), 0);
}

TEST_F(StatusTest, AStatusAddedWhileAnotherStartsWaitsForTheOuterRecalculation)
{
    // The row effect gives its own hero a status while the outer one is still starting.
    TestCreature* pHero = Crt(ThingKind::Actor, {95, 93});
    Tick(5);
    const int nBefore = test::g_ThingTrace.nUpdateViews;
    ASSERT_TRUE(Part(pHero)->AddStatus(67001, 0));
    EXPECT_EQ(Held(pHero), (std::vector<int32_t>{66001, 67001}));
    // Four properties added, one recalculation at the end.
    EXPECT_EQ(test::g_ThingTrace.nUpdateViews - nBefore, 5);
    EXPECT_EQ(pHero->IsRecalcPending(), 0);
}

TEST_F(StatusTest, AnEffectThatCannotStartRefusesTheStatus)
{
    // A part without a creature: no effect can start.
    CStatusPart* pPart = g_pStatusMgr->CreateStatusPart(nullptr);
    EXPECT_FALSE(pPart->AddStatus(66001, 0));
    EXPECT_TRUE(HasError(test::Line(StatusLog::EFFECT_START, 1001))) << ::testing::PrintToString(m_log.errors);
    EXPECT_TRUE(HasError(test::Line(StatusLog::STATUS_START, 66001, -1)));
    EXPECT_TRUE(pPart->GetStatuses().empty());
    pPart->Release();

    EXPECT_FALSE(Part(m_pCrt)->AddStatus(77001, 0));
    EXPECT_TRUE(HasError(test::Line(StatusLog::NO_STATUS, 77001, "test")));
}

TEST_F(StatusTest, EndedStatusesAreDeletedOnlyByTheNextSweep)
{
    Tick(1000);  // just past a sweep
    ASSERT_TRUE(Part(m_pCrt)->AddStatus(55001, 0));
    ASSERT_TRUE(Part(m_pCrt)->AddStatus(55002, 0));
    Part(m_pCrt)->RemoveStatus(55001);
    Part(m_pCrt)->RemoveStatus(55002);
    EXPECT_EQ(g_pStatusMgr->GetReleasedCount(), 2u);
    Tick(995);
    EXPECT_EQ(g_pStatusMgr->GetReleasedCount(), 2u);
    Tick(5);
    EXPECT_EQ(g_pStatusMgr->GetReleasedCount(), 0u);
}

TEST_F(StatusTest, ReleasingTwiceHandsTheStatusOverOnce)
{
    CStatus* pStatus = g_pStatusMgr->CreateStatus(55001);
    ASSERT_NE(pStatus, nullptr);
    const size_t nBefore = g_pStatusMgr->GetReleasedCount();
    pStatus->Release();
    pStatus->Release();
    EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, 1u);
    EXPECT_TRUE(HasError("CStatus::Release m_bNeedDelete"));
}

}  // namespace
