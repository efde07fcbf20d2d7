// Statuses on a creature: chance, stacking, removal, time, follow-ups and the sweep.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "combat/StatusLogText.h"
#include "engine/EventServer.h"
#include "tests/support/ResRows.h"
#include "tests/support/StatusKit.h"
#include "tests/support/EventRecorder.h"
#include "world/GameEvt.h"
#include "world/ThingMsgHandler.h"

namespace {

using test::TestCreature;

// Puts statuses on test creatures and checks when they are accepted, how long they last, what
// follows them and how they are handed over for deletion. The two tables are the scripts the
// fixture loads before each test; cases pick statuses by id and drive them through the creature's
// CStatusPart, with Tick moving the world's time. An ended status is not deleted at once but
// passed to the manager, whose timer sweeps it, so the growth of GetReleasedCount with no sweep
// between tells how many ended. Several tests hook the event server to destroy the creature in the
// middle of an add or a removal.
const std::vector<test::ResRow> EFFECTS = {
    test::EffectRow(
        "Props", 1, 1, "",
        {test::ParamsLevelRow("Two", 1001, "1, 100, 3, 50"), test::ParamsLevelRow("Share", 1002, "2, 100")}),
    test::EffectRow("ForbidSkill", 2001, 100),
    test::EffectRow("Row", 11, 5, "",
                    {test::ParamsLevelRow("Cry", 11001, "66001"), test::ParamsLevelRow("Fade", 11002, "90001")}),
    test::EffectRow("Knock", 12, 11, "", {test::ParamsLevelRow("Two", 12001, "2")}),
    test::EffectRow("Land", 13001, 6),
    test::EffectRow("Rise", 14001, 8),
    test::EffectRow("NoRoom", 15001, 7),
    test::EffectRow("Clear", 16001, 104, "80001, 55001"),
    test::EffectRow("ClearFlag", 17001, 103, "2"),
};

using test::FollowedStatusRow;
using test::LastingStatusRow;
using test::LevelledStatusRow;
using test::StatusRow;
using test::TimedStatusRow;

// The ids tie the tables together: Effect lists ids from EFFECTS, and HideStatus lists the
// statuses that follow. ShowHideStatus, like the number after the id in FollowedStatusRow, chooses
// when they follow: 1 on time-out only, 2 on any stop. Order within a list matters to the tests:
// where 81001 stands before 55001, its question can take the creature away before 55001 is
// reached.
const std::vector<test::ResRow> STATUSES = {
    StatusRow("Rand", 50, {{"ReplaceExistNum", "0"}},
              {test::LevelRow("Half", 50001, {{"AddRand", "500"}, {"Time", "-1"}}),
               test::LevelRow("Always", 50002, {{"Time", "-1"}})}),
    LevelledStatusRow("Limit0", 51, {51001, 51002, 51003}, {{"ReplaceExistNum", "2"}, {"ReplaceType", "0"}}),
    LevelledStatusRow("Limit1", 52, {52002, 52003}, {{"ReplaceType", "1"}}),
    LevelledStatusRow("Limit2", 53, {53002, 53003}, {{"ReplaceType", "2"}}),
    LevelledStatusRow("Limit3", 54, {54001, 54002, 54003}, {{"ReplaceExistNum", "3"}, {"ReplaceType", "3"}}),
    LevelledStatusRow("Many", 55, {55001, 55002}),
    test::BothFlagsStatusRow(56001),
    test::OneFlagStatusRow(57001),
    TimedStatusRow("Down", 58001, "10000", {{"TimeDown", "1"}}),
    FollowedStatusRow("OnTimeOut", 59001, 1, "1000", "60001"),
    LastingStatusRow("After", 60001),
    FollowedStatusRow("OnStop", 61001, 2, "1000", "60001"),
    FollowedStatusRow("Self", 62001, 2, "-1", "62001"),
    FollowedStatusRow("PingA", 63001, 2, "-1", "64001"),
    FollowedStatusRow("PingB", 64001, 2, "-1", "63001"),
    TimedStatusRow("Zero", 65001, "0"),
    LastingStatusRow("TwoProps", 66001, {{"Effect", "1001, 2001, 1002"}}),
    LastingStatusRow("Cry", 67001, {{"Effect", "11001, 1002"}}),
    TimedStatusRow("Knocked", 70001, "1000", {{"Effect", "12001, 1002"}}),
    TimedStatusRow("Falling", 71001, "1000", {{"Effect", "13001, 1002"}}),
    TimedStatusRow("Rising", 72001, "1000", {{"Effect", "14001, 1002"}}),
    StatusRow("Fading", 80001,
              {{"Flags", "2"},
               {"ReplaceExistNum", "0"},
               {"ShowHideStatus", "2"},
               {"Time", "-1"},
               {"Effect", "1001"},
               {"HideStatus", "81001, 55001"}}),
    StatusRow("Asked", 81001, {{"ReplaceExistNum", "0"}, {"Time", "-1"}}),
    FollowedStatusRow("FadingKnocked", 82001, 2, "-1", "70001, 55001", "1001"),
    FollowedStatusRow("FadingInTime", 83001, 1, "0", "81001, 55001", "1001"),
    StatusRow("Replaced", 84, {{"ShowHideStatus", "2"}},
              {test::LevelRow("L1", 84001, {{"Time", "-1"}, {"Effect", "1001"}, {"HideStatus", "81001, 55001"}}),
               test::LevelRow("L2", 84002, {{"Time", "-1"}})}),
    FollowedStatusRow("Unstartable", 85001, 2, "-1", "81001, 55001", "1001, 15001"),
    StatusRow("Flagged", 86001, {{"Flags", "2"}, {"ReplaceExistNum", "0"}, {"Time", "-1"}, {"Effect", "1001"}}),
    LastingStatusRow("Clearing", 87001, {{"Effect", "16001, 1002"}}),
    LastingStatusRow("ClearingFlag", 88001, {{"Effect", "17001, 1002"}}),
    LastingStatusRow("RowFade", 89001, {{"Effect", "11002, 1001"}}),
    StatusRow("FadingInRow", 90001,
              {{"ReplaceExistNum", "0"}, {"ShowHideStatus", "2"}, {"Time", "-1"}, {"HideStatus", "81001"}}),
    FollowedStatusRow("KnockedFading", 91001, 2, "-1", "55001", "12001, 1002"),
};

// An AI part that turns its creature its own way when first paused, as the monsters' AI does.
class FacingAIPart : public ICreaturePart {
public:
    explicit FacingAIPart(ICreature* pOwner) : m_pOwner(pOwner) {}
    bool Create(ICreature*, int32_t, int32_t) override { return true; }
    ICreature* GetOwner() override { return m_pOwner; }
    CrtPartType GetPartType() override { return CrtPartType::AI; }
    // Pauses nest: only the step from 0 to 1 sends the face message, and the matching call with
    // false just counts down. The count is raised before sending, so a further pause made by a
    // listener sends nothing more, and no member is touched once SendMsg has returned.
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


// Loads both tables for each test and makes one creature, m_pCrt, for the tests that keep theirs
// alive. Cases that destroy their creature make their own with Crt() instead.
class StatusTest : public test::StatusWorldTest {
protected:
    void SetUp() override
    {
        StatusWorldTest::SetUp();
        // A failed ASSERT or a skip in the base SetUp leaves only that function, so without this
        // check the load would run on a world that was not set up.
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
    // The chance is in thousandths and shrinks in proportion to the resistance: 500 * (1000 - 200)
    // / 1000 = 400 successes in 1000 tries, with 50 either way for luck. At 1000 nothing gets
    // through, and 1500 gives the same. 50002 sets no AddRand and is added every time even at
    // 1500.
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
                // Taken off again so that each try starts with none held and measures the chance
                // alone, not the stacking.
                Part(m_pCrt)->RemoveStatus(c.lID);
            }
        EXPECT_GE(nAdded, c.lLow);
        EXPECT_LE(nAdded, c.lHigh);
    }
}

TEST_F(StatusTest, StackingLimitRefusesOrReplacesByItsType)
{
    // held is added in order, oldest first, and after is the exact list expected, order included.
    // The limit counts a kind's levels together: 51001 and 51002 fill the 2 places of kind 51. A
    // replacement removes one and puts the new status at the end, so type 3 with its 3 places
    // drops 54002, the newest though not the highest, and ends with a second 54001.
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
        // A creature of its own per case, as several cases share a kind and leftovers would count
        // against the limit.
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
    // An id ending in 000 stands for the whole kind, so the first 55002 goes, being older than
    // 55001.
    EXPECT_TRUE(Part(m_pCrt)->RemoveStatus(55000)) << "any level, the oldest";
    EXPECT_EQ(Held(m_pCrt), (std::vector<int32_t>{55001, 55002, 56001, 57001, 56001}));
    EXPECT_TRUE(Part(m_pCrt)->RemoveStatus(55002));
    EXPECT_FALSE(Part(m_pCrt)->RemoveStatus(55002));
    EXPECT_EQ(Held(m_pCrt), (std::vector<int32_t>{55001, 56001, 57001, 56001}));

    // Asking for no flags is refused; it does not mean every status.
    EXPECT_FALSE(Part(m_pCrt)->RemoveStatusByFlag(0, 0));
    // A status must carry all the flags asked for: 1 | 4 takes both 56001, while 57001, a row with
    // one flag, stays.
    EXPECT_TRUE(Part(m_pCrt)->RemoveStatusByFlag(1 | 4, 0)) << "flags 1 and 3, no limit";
    EXPECT_EQ(Held(m_pCrt), (std::vector<int32_t>{55001, 57001}));
    EXPECT_TRUE(Part(m_pCrt)->RemoveStatusByFlag(1 | 4, 0)) << "true with nothing to take";
}

TEST_F(StatusTest, TimeEndsTheStatusOnTheWorldAxis)
{
    // lTime goes to AddStatus, where 0 leaves the script's Time in force, and uGoneAt 0 marks a
    // status that must still be there. 58001 has TimeDown, so a resistance of 250 cuts 10000 to
    // 10000 * 750 / 1000 = 7500, and 1500 leaves no time at all. The 5 on either side of the end
    // allow for the step at which time is checked.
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
            // Ticks add up, so only the rest is advanced: 9995 and then 10 more to reach 10005.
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
        // Both statuses last 1000, so 1005 lets them run out, while the removal comes with all
        // their time left.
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
    // Read right before the destroy with no Tick between, so no sweep can lower the count. The two
    // are 61001 and its follow-up 60001.
    const size_t nBefore = g_pStatusMgr->GetReleasedCount();
    IMapThing::Destroy(pCrt);
    EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, 2u);
}

TEST_F(StatusTest, LoopingFollowUpsEndWhenTheCreatureGoes)
{
    // Stopping 63001 adds 64001, stopping that adds 63001 once more, and there the chain is cut,
    // which makes three. 62001 follows itself, so it is released twice.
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
        ThingEvt eEvent;  // the event whose listener takes the creature away
    };
    // In 70001, 71001 and 72001 the move comes first and effect 1002 second, so the creature goes
    // while an effect is still waiting to start.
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
        // The moves pause this part, and its face message is what the taker listens for in the
        // last three cases.
        pCrt->SetPart(CrtPartType::AI, new FacingAIPart(pCrt));
        // The pointer is dead once the taker has run, so the creature is looked up by its id from
        // then on.
        const int32_t lUID = pCrt->GetUID();
        test::EventHook taker;
        // Destroys the sender while AddStatus is still on the stack, and with it the very part
        // that is running the add.
        taker.m_fn = [](IEvent* pEvent) { IMapThing::Destroy(static_cast<IMapThing*>(pEvent->GetSender())); };
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EventIdOf(EventClass::AnyCreature), EventIdOf(c.eEvent), &taker,
                                                  Sender(pCrt), 0));
        const size_t nBefore = g_pStatusMgr->GetReleasedCount();
        const size_t nErrors = m_log.errors.size();
        CStatusPart* pPart = Part(pCrt);
        EXPECT_FALSE(pPart->AddStatus(c.lID, 0));
        EXPECT_EQ(Thing(lUID), nullptr);
        // The status is already built when the listeners are asked, so one is handed over even in
        // the first case, where no effect had started.
        EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, 1u);
        // The moves' timers went with their effects: nothing ticks on a creature that is gone.
        Tick(2000);
        EXPECT_EQ(m_log.errors.size(), nErrors) << ::testing::PrintToString(m_log.errors);
    }
}

// The id an AddStatus question asks about, or 0 for another event.
int32_t AskedID(IEvent* pEvent)
{
    SAddStatusEvt evt{};
    // The payload is raw bytes, so its size is checked before the copy. One that is too short
    // counts as another event and gives 0, which matches no status id in the table.
    if (EvtSubOf<ThingEvt>(pEvent) != ThingEvt::AddStatus || pEvent->GetSize() < static_cast<int>(sizeof(evt)))
        return 0;
    std::memcpy(&evt, pEvent->GetData(), sizeof(evt));
    return evt.lStatusID;
}

// A status that starts follow-ups on any stop adds them before its effects stop, and the add's
// question or a follow-up's start may take the creature away. The release ends there: every
// effect stopped while the creature was still there, each status handed over once, nothing
// left listening for the creature, and the sweep deletes them all.
TEST_F(StatusTest, ACreatureTakenAwayByAFollowUpEndsTheReleaseCleanly)
{
    enum class Act { Remove, RemoveByFlag, Add, TimeOut };
    // What takes the creature away: the question about 81001, a death there, or the face of a
    // knocked follow-up.
    enum class By { Question, Death, Face };
    // lArg is the id or the flags that eAct passes on, and TimeOut ignores it. nReleased counts
    // from the act onwards and includes the statuses that were held before it, as they go with the
    // creature.
    struct Case {
        const char* szWhat;
        std::vector<int32_t> held;
        Act eAct;
        int32_t lArg;
        By eBy;
        size_t nReleased;
    };
    // The counts include the follow-up being added, which is built by then, but not the one listed
    // after it. Removing 80001 gives 55002, 80001 and 81001, so 3, and 55001 is not reached; by
    // flags 86001 goes too, so 4. Adding 84002 gives 84001, 81001 and 84002. In the last case no
    // follow-up had begun, so the creature's release stops 91001 and adds 55001, which makes 3
    // with 55002.
    const Case cases[] = {
        {"removed, taken by a follow-up's question", {55002, 80001}, Act::Remove, 80001, By::Question, 3},
        {"removed, killed by a follow-up's question", {55002, 80001}, Act::Remove, 80001, By::Death, 3},
        {"removed, taken by a follow-up's start", {55002, 82001}, Act::Remove, 82001, By::Face, 3},
        {"taken by flags, another taken after it", {80001, 55002, 86001}, Act::RemoveByFlag, 2, By::Question, 4},
        {"replaced by a higher level", {84001}, Act::Add, 84002, By::Question, 3},
        {"unable to start", {55002}, Act::Add, 85001, By::Question, 3},
        {"cleared by a status starting", {80001}, Act::Add, 87001, By::Question, 3},
        {"cleared by flag by a status starting", {80001}, Act::Add, 88001, By::Question, 3},
        {"timed out, still held while asked", {55002, 83001}, Act::TimeOut, 0, By::Question, 3},
        {"taken while starting, its follow-ups going with it", {55002}, Act::Add, 91001, By::Face, 3},
    };
    // The sweep is held back so that the hand-over can be counted, and run by hand.
    g_pTimeAxis->RemoveTimer(0, g_pStatusMgr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        TestCreature* pCrt = Crt();
        ASSERT_NE(pCrt, nullptr);
        pCrt->SetPart(CrtPartType::AI, new FacingAIPart(pCrt));
        for (int32_t lID : c.held)
            ASSERT_TRUE(Part(pCrt)->AddStatus(lID, 0));
        const int32_t lUID = pCrt->GetUID();
        // Kept as the IMapThing address because the hook casts the sender back from void* to that
        // type. Once the creature is gone, the value serves only as an address to ask about.
        void* pSender = static_cast<IMapThing*>(pCrt);
        test::EventHook taker;
        taker.m_fn = [&c](IEvent* pEvent) {
            // An add asks about the new status first, for instance 84002, and that question has to
            // pass. Only the one about 81001 takes the creature away, or any face message in the
            // Face cases.
            if (c.eBy != By::Face && AskedID(pEvent) != 81001)
                return;
            auto* pThing = static_cast<ICreature*>(static_cast<IMapThing*>(pEvent->GetSender()));
            if (c.eBy == By::Death)
                pThing->Die();
            else
                IMapThing::Destroy(pThing);
        };
        const ThingEvt eEvent = c.eBy == By::Face ? ThingEvt::Face : ThingEvt::AddStatus;
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EVENT_TYPE_ANY_CREATURE, EventIdOf(eEvent), &taker, pSender, 0));
        const size_t nBefore = g_pStatusMgr->GetReleasedCount();
        CStatusPart* pPart = Part(pCrt);
        switch (c.eAct) {
        case Act::Remove: EXPECT_TRUE(pPart->RemoveStatus(c.lArg)); break;
        case Act::RemoveByFlag: EXPECT_TRUE(pPart->RemoveStatusByFlag(c.lArg, 0)); break;
        case Act::Add: EXPECT_FALSE(pPart->AddStatus(c.lArg, 0)); break;
        // 83001 has a time of 0, so it runs out at the first check.
        case Act::TimeOut: Tick(5); break;
        }
        EXPECT_EQ(Thing(lUID), nullptr);
        EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, c.nReleased);
        EXPECT_FALSE(HasError("CStatus::Release m_bNeedDelete"));
        // An effect left listening would refuse statuses to whatever comes to live at that address.
        g_pEventServer->UnSubAll(&taker);
        // The id of 80001 and its flags value 2, asked in the name of the old address. The taker
        // is unsubscribed by now, so it plays no part in the answer.
        const SAddStatusEvt evt{80001, 2};
        EXPECT_TRUE(QueryEvt(EVENT_TYPE_MONSTER, ThingEvt::AddStatus, pSender, &evt, sizeof(evt)));
        const size_t nErrors = m_log.errors.size();
        // Gives a timer left behind by a move the time to fire and log an error before the sweep,
        // which must then empty the list.
        Tick(2000);
        g_pStatusMgr->OnTimer(0);
        EXPECT_EQ(g_pStatusMgr->GetReleasedCount(), 0u);
        EXPECT_EQ(m_log.errors.size(), nErrors) << ::testing::PrintToString(m_log.errors);
    }
}

// A row effect's stop takes its status from the heroes of its row, whose follow-ups' question
// may take anyone away: the row's own monster, or a hero the stop has yet to reach.
TEST_F(StatusTest, ACreatureTakenAwayWhileARowEffectStopsLeavesTheRestStopped)
{
    const struct Case {
        const char* szWhat;
        bool bTakesMonster;
        size_t nReleased;  // the row's status, both heroes' and what goes with a hero
    } cases[] = {{"the row's monster", true, 3}, {"the other hero", false, 4}};
    g_pTimeAxis->RemoveTimer(0, g_pStatusMgr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        TestCreature* pMonster = Crt(ThingKind::Monster, {96, 97});
        // Both heroes stand on the monster's row, so effect 11002 gives each of them 90001.
        TestCreature* apHeroes[2] = {Crt(ThingKind::Actor, {94, 97}), Crt(ThingKind::Actor, {93, 97})};
        ASSERT_TRUE(pMonster && apHeroes[0] && apHeroes[1]);
        // Read before the status is on. In 89001 effect 1001 comes after the row effect, so the
        // old value coming back shows that the stop went on past the row.
        const int32_t lMaxHP = pMonster->GetCrtPropNum(CrtProp::MaxHP);
        ASSERT_TRUE(Part(pMonster)->AddStatus(89001, 0));
        ASSERT_EQ(Held(apHeroes[0]), std::vector<int32_t>{90001});
        ASSERT_EQ(Held(apHeroes[1]), std::vector<int32_t>{90001});
        const int32_t alUIDs[3] = {pMonster->GetUID(), apHeroes[0]->GetUID(), apHeroes[1]->GetUID()};
        int32_t lTaken = 0;
        test::EventHook taker;
        taker.m_fn = [&](IEvent* pEvent) {
            if (lTaken || AskedID(pEvent) != 81001)
                return;
            const int32_t lAsked = static_cast<IMapThing*>(pEvent->GetSender())->GetUID();
            // Set before the destroy: a destroyed hero's own 90001 stops as well and asks about
            // 81001 in turn, and the check above lets that nested question pass instead of
            // destroying someone else. Either hero may be asked first, and the one not asked is
            // taken.
            lTaken = c.bTakesMonster ? alUIDs[0] : lAsked == alUIDs[1] ? alUIDs[2] : alUIDs[1];
            IMapThing::Destroy(Thing(lTaken));
        };
        // The null sender listens to everyone, since the question may come from either hero.
        ASSERT_TRUE(
            g_pEventServer->SubQueryEvent(EVENT_TYPE_ANY_CREATURE, EventIdOf(ThingEvt::AddStatus), &taker, nullptr, 0));
        const size_t nBefore = g_pStatusMgr->GetReleasedCount();
        EXPECT_TRUE(Part(pMonster)->RemoveStatus(89001));
        g_pEventServer->UnSubAll(&taker);
        ASSERT_NE(lTaken, 0);
        EXPECT_EQ(Thing(lTaken), nullptr);
        // Three are 89001 and the two 90001. A destroyed hero adds a fourth, the 81001 that
        // follows its 90001 and goes with it, while the 81001 of a surviving hero is held and not
        // counted.
        EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, c.nReleased);
        EXPECT_FALSE(HasError("CStatus::Release m_bNeedDelete"));
        // Whoever is left must have been stopped in full: the monster holds nothing, and a hero
        // holds the follow-up in place of 90001.
        for (int32_t lUID : alUIDs) {
            if (lUID == lTaken)
                continue;
            auto* pCrt = static_cast<ICreature*>(Thing(lUID));
            ASSERT_NE(pCrt, nullptr);
            if (lUID == alUIDs[0]) {
                EXPECT_TRUE(Held(pCrt).empty());
                EXPECT_EQ(pCrt->GetCrtPropNum(CrtProp::MaxHP), lMaxHP);
            } else {
                EXPECT_EQ(Held(pCrt), std::vector<int32_t>{81001});
            }
        }
        Tick(2000);
        g_pStatusMgr->OnTimer(0);
        // The survivors go too, or the next case would find old heroes standing on the row.
        for (int32_t lUID : alUIDs)
            if (IMapThing* pThing = Thing(lUID))
                IMapThing::Destroy(pThing);
    }
}

TEST_F(StatusTest, EffectsOfOneAddRecalculateOnce)
{
    // Lets work still pending from the creature's making settle first, so that the counter moves
    // for this add alone.
    Tick(5);
    const int nBefore = test::g_ThingTrace.nUpdateViews;
    // Effect 1001 has two pairs in its Params, "1, 100" and "3, 50", and 1002 has one, which makes
    // the three properties; 2001 brings none.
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
    // 67001 first starts 11001, which puts 66001 on the heroes of the row, this one among them,
    // and then its own 1002: 3 + 1 = 4 properties. If the inner add recalculated for itself, the
    // count below would be 6.
    ASSERT_TRUE(Part(pHero)->AddStatus(67001, 0));
    // A status joins the list only after its effects have started, so the inner 66001 stands ahead
    // of the one that gave it.
    EXPECT_EQ(Held(pHero), (std::vector<int32_t>{66001, 67001}));
    // Four properties added, one recalculation at the end.
    EXPECT_EQ(test::g_ThingTrace.nUpdateViews - nBefore, 5);
    EXPECT_EQ(pHero->IsRecalcPending(), 0);
}

TEST_F(StatusTest, AnEffectThatCannotStartRefusesTheStatus)
{
    // A part without a creature: no effect can start.
    CStatusPart* pPart = g_pStatusMgr->CreateStatusPart(nullptr);
    // The start fails at 1001, the first effect in the list. One line names that effect and the
    // other the status, with -1 where there is no creature to name.
    EXPECT_FALSE(pPart->AddStatus(66001, 0));
    EXPECT_TRUE(HasError(test::Line(StatusLog::EFFECT_START, 1001))) << ::testing::PrintToString(m_log.errors);
    EXPECT_TRUE(HasError(test::Line(StatusLog::STATUS_START, 66001, -1)));
    EXPECT_TRUE(pPart->GetStatuses().empty());
    // No creature holds this part, so the test has to release it.
    pPart->Release();

    // 77001 is in no script, and the line logged for it carries the creature's name, "test".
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
    // 995 stays short of the 1000 between two sweeps, and the 5 after it complete the period.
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
    // The first call only queues the object, and without a Tick no sweep deletes it, so the second
    // call still meets a live object, logs the error and does not queue it again.
    pStatus->Release();
    pStatus->Release();
    EXPECT_EQ(g_pStatusMgr->GetReleasedCount() - nBefore, 1u);
    EXPECT_TRUE(HasError("CStatus::Release m_bNeedDelete"));
}

}  // namespace
