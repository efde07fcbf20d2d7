// How things come and go: Created after a good Create, Released (send, then post) while the
// view is still there, unregistering last, and deletions from inside sweeps, timers and
// listeners.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/ViewCmd.h"
#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "engine/TimeAxis.h"
#include "tests/support/WorldKit.h"
#include "world/GameEvt.h"

namespace {

// pSender is kept as an address to compare with. The thing behind it may be deleted by the time a
// test reads the list, so it must not be followed.
struct Seen {
    std::string strChannel;
    int nType;
    int nSub;
    void* pSender;
};

// Writes down every event it gets and may act on it.
class Recorder : public IEventResponse {
public:
    // Several recorders may write to one list, which keeps the order of events across the send and
    // post channels.
    Recorder(std::vector<Seen>* pSeen, const char* szChannel) : m_pSeen(pSeen), m_szChannel(szChannel) {}
    ~Recorder() override
    {
        // The event server holds a bare pointer to the listener, so it has to be withdrawn before
        // the memory goes. The fixture's recorders are members and die after TearDown, when the
        // server may already be gone, hence the null check.
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvent) override
    {
        // The event is written down before the handler runs, because the handler may destroy the
        // sender or set off further events. The list thus keeps the order in which events arrived.
        m_pSeen->push_back({m_szChannel, pEvent->GetType(), pEvent->GetSub(), pEvent->GetSender()});
        if (m_OnEvent)
            m_OnEvent(pEvent);
        return 1;
    }
    std::vector<Seen>* m_pSeen;
    const char* m_szChannel;
    std::function<void(IEvent*)> m_OnEvent;
};

// Deletes a thing, found by UID, from its own timer.
class TimerKiller : public ITimerHandler {
public:
    // The timer starts with the object and fires after 100 ms, so a Tick(100) is enough to set it
    // off.
    explicit TimerKiller(int32_t lUID) : m_lUID(lUID) { g_pTimeAxis->AddTimer(1, this, 100, "TimerKiller"); }
    ~TimerKiller() override
    {
        if (g_pTimeAxis)
            g_pTimeAxis->RemoveTimer(1, this);
    }
    void OnTimer(int) override
    {
        // Looked up at the moment of firing instead of being held as a pointer. Removing the timer
        // from inside its own callback makes it fire once and also tests that the timer walk bears
        // it.
        IMapThing::Destroy(g_pThingSceneHost->GetThing(m_lUID));
        g_pTimeAxis->RemoveTimer(1, this);
    }
    int32_t m_lUID;
};

const POINT FAR_TILE{20, 20};  // well outside the view around the base

class ThingLifeTest : public test::WorldTest {
protected:
    // Subscribes on both channels. A sub of 0 lets every sub-event of the class through, and a
    // null sender means any sender.
    void Listen(EventClass eType, void* pSender = nullptr)
    {
        g_pEventServer->SubSendEvent(EventIdOf(eType), 0, &m_Send, pSender, 0);
        g_pEventServer->SubPostEvent(EventIdOf(eType), 0, &m_Post, pSender, 0);
    }
    // Turns the list into short texts such as "send 2". In these tests sub 1 is Created and sub 2
    // is Released.
    std::vector<std::string> Channels() const
    {
        std::vector<std::string> r;
        for (const Seen& s : m_Seen)
            r.push_back(s.strChannel + " " + std::to_string(s.nSub));
        return r;
    }
    static test::STestThingRecord At(POINT ptTile)
    {
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        return rec;
    }

    // Declared before the recorders that write to it, so it is destroyed after them.
    std::vector<Seen> m_Seen;
    Recorder m_Send{&m_Seen, "send"};
    Recorder m_Post{&m_Seen, "post"};
};

TEST_F(ThingLifeTest, CreatedFollowsAGoodCreate_ARefusedOneIsOnlyEverReleased)
{
    Listen(EventClass::Monster);
    IMapThing* pMonster = New(ThingKind::Monster);
    ASSERT_NE(pMonster, nullptr);
    EXPECT_NE(pMonster->GetUID(), 0);
    EXPECT_EQ(Thing(pMonster->GetUID()), pMonster);
    // Created goes out on the post channel alone, while Released uses both.
    EXPECT_EQ(Channels(), (std::vector<std::string>{"post 1"}));
    ASSERT_EQ(m_Seen.size(), 1u);
    EXPECT_EQ(m_Seen[0].pSender, pMonster);

    m_Seen.clear();
    test::STestThingRecord refused;
    // Makes the test thing's Create fail. Since Created is only told after a good Create, no "post
    // 1" may show up, yet the release is announced in full.
    refused.bFail = 1;
    const size_t nBefore = ThingCount();
    EXPECT_EQ(New(ThingKind::Monster, refused), nullptr);
    EXPECT_EQ(Channels(), (std::vector<std::string>{"send 2", "post 2"}));
    EXPECT_EQ(ThingCount(), nBefore) << "the refused thing left the registry";
    ASSERT_EQ(test::g_ThingTrace.releasedUIDs.size(), 1u);
}

TEST_F(ThingLifeTest, KindsWithoutAClassGiveNullAndNoEvent)
{
    Listen(EventClass::Thing);
    EXPECT_EQ(New(ThingKind::SkillObj), nullptr);
    EXPECT_EQ(New(ThingKind::Count), nullptr);
    EXPECT_TRUE(m_Seen.empty());
}

TEST_F(ThingLifeTest, ReleasedIsSentThenPostedWhileTheViewStands_UnregisteringComesLast)
{
    IMapThing* pMonster = New(ThingKind::Monster);
    ASSERT_NE(pMonster, nullptr);
    const int32_t lUID = pMonster->GetUID();
    // Subscribed after the thing was made and for this sender only, so the list starts without its
    // Created.
    Listen(EventClass::Monster, pMonster);
    std::vector<std::string> during;
    // Runs inside both release events and notes whether the view still exists and whether the UID
    // still leads to the thing.
    auto look = [&](IEvent* pEvent) {
        auto* pThing = static_cast<IMapThing*>(pEvent->GetSender());
        during.push_back(std::string(pThing->GetView() ? "view" : "no view") +
                         (Thing(lUID) == pThing ? " registered" : " gone"));
    };
    m_Send.m_OnEvent = look;
    m_Post.m_OnEvent = look;
    IMapThing::Destroy(pMonster);
    EXPECT_EQ(Channels(), (std::vector<std::string>{"send 2", "post 2"}));
    EXPECT_EQ(during, (std::vector<std::string>{"view registered", "view registered"}));
    EXPECT_EQ(Thing(lUID), nullptr);
    EXPECT_EQ(test::g_ThingTrace.releasedUIDs, (std::vector<int32_t>{lUID}));
    // Destroying null must do nothing; the test would crash here otherwise.
    IMapThing::Destroy(nullptr);
}

TEST_F(ThingLifeTest, ACreatureWatcherOfTypeTwoGetsTheMonstersReleased)
{
    IMapThing* pWatched = New(ThingKind::Monster);
    IMapThing* pOther = New(ThingKind::Monster);
    ASSERT_NE(pWatched, nullptr);
    ASSERT_NE(pOther, nullptr);
    g_pEventServer->SubSendEvent(EventIdOf(EventClass::AnyCreature), EventIdOf(ThingEvt::Released), &m_Send, pWatched,
                                 0);
    // The other monster goes first, to show that the sender filter holds its event back.
    IMapThing::Destroy(pOther);
    EXPECT_TRUE(m_Seen.empty()) << "only the watched monster";
    IMapThing::Destroy(pWatched);
    ASSERT_EQ(m_Seen.size(), 1u);
    // The listener subscribed to AnyCreature, but the event keeps its own type, Monster.
    EXPECT_EQ(m_Seen[0].nType, EventIdOf(EventClass::Monster));
    EXPECT_EQ(m_Seen[0].nSub, EventIdOf(ThingEvt::Released));
}

// Each case deletes things from inside a call that walks or holds them; ASan watches.
TEST_F(ThingLifeTest, DeletionsFromSweepsTimersAndListenersLeaveNothingDangling)
{
    // The sweep: the first far monster's release takes the other far one with it, whichever
    // the walk meets first.
    IMapThing* pA = New(ThingKind::Monster, At(FAR_TILE));
    IMapThing* pB = New(ThingKind::Monster, At(POINT{22, 20}));
    ASSERT_TRUE(pA && pB);
    // The UIDs are taken while both things live, since the pointers are useless after the sweep.
    const int32_t lA = pA->GetUID(), lB = pB->GetUID();
    // If A goes first, its release destroys B, whose release then asks for A again. A is still
    // registered at that point because unregistering comes last, so Destroy meets a thing already
    // being destroyed and must not release it twice.
    m_Send.m_OnEvent = [&](IEvent* pEvent) {
        const int32_t lOther = static_cast<IMapThing*>(pEvent->GetSender())->GetUID() == lA ? lB : lA;
        IMapThing::Destroy(Thing(lOther));
    };
    Listen(EventClass::Monster);
    Tick(1000);
    EXPECT_EQ(Thing(lA), nullptr);
    EXPECT_EQ(Thing(lB), nullptr);
    // Exactly two, so neither monster was released a second time by the nested calls.
    EXPECT_EQ(test::g_ThingTrace.releasedUIDs.size(), 2u);
    // The handler refers to the two UIDs of this step and must not run in the steps that follow.
    m_Send.m_OnEvent = nullptr;

    // A timer.
    IMapThing* pC = New(ThingKind::Monster);
    ASSERT_NE(pC, nullptr);
    TimerKiller killer(pC->GetUID());
    Tick(100);
    EXPECT_EQ(Thing(killer.m_lUID), nullptr);

    // A Created listener: the new thing is gone before its maker returns.
    m_Post.m_OnEvent = [](IEvent* pEvent) {
        if (EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Created)
            IMapThing::Destroy(static_cast<IMapThing*>(pEvent->GetSender()));
    };
    EXPECT_EQ(New(ThingKind::Monster), nullptr);

    // A Released listener that destroys the same thing again.
    m_Post.m_OnEvent = nullptr;
    IMapThing* pD = New(ThingKind::Monster);
    ASSERT_NE(pD, nullptr);
    m_Send.m_OnEvent = [](IEvent* pEvent) { IMapThing::Destroy(static_cast<IMapThing*>(pEvent->GetSender())); };
    IMapThing::Destroy(pD);
    // The running total: two from the sweep, one from the timer, one from the Created listener and
    // this one. The nested Destroy added nothing.
    EXPECT_EQ(test::g_ThingTrace.releasedUIDs.size(), 5u);

    // A later listener to a making an earlier one destroyed is told of a whole thing, marked as
    // destroying, and the thing is deleted once the making is told.
    m_Send.m_OnEvent = nullptr;
    m_Post.m_OnEvent = [](IEvent* pEvent) {
        if (EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Created)
            IMapThing::Destroy(static_cast<IMapThing*>(pEvent->GetSender()));
    };
    std::vector<Seen> later;
    // Keeps its own list, apart from m_Seen, so that a single entry proves it was told once.
    Recorder after{&later, "after"};
    bool bWholeAndDestroying = false;
    after.m_OnEvent = [&](IEvent* pEvent) {
        auto* pThing = static_cast<IMapThing*>(pEvent->GetSender());
        bWholeAndDestroying = pThing->IsDestroying() && pThing->GetKind() == ThingKind::Monster;
        EXPECT_EQ(test::g_ThingTrace.releasedUIDs.size(), 5u) << "not deleted yet";
    };
    // Subscribed after m_Post, which is what makes it the later listener: by the time it is
    // called, m_Post has already asked for the thing's destruction.
    g_pEventServer->SubPostEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Created), &after, nullptr, 0);
    EXPECT_EQ(New(ThingKind::Monster), nullptr);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_TRUE(bWholeAndDestroying);
    EXPECT_EQ(test::g_ThingTrace.releasedUIDs.size(), 6u) << "deleted once the making was told";
}

TEST_F(ThingLifeTest, ThingsWithoutAViewAnswerWithTheUnsetPointAndDoNothing)
{
    IMapThing* pGoods = New(ThingKind::Goods);
    ASSERT_NE(pGoods, nullptr);
    // Set to a value other than 0 before each call, so that the zeros below can only have been
    // written by the call.
    POINT pt{5, 5};
    EXPECT_EQ(pGoods->GetLoc(pt).x, 0);
    pt = {5, 5};
    EXPECT_EQ(pGoods->GetRealWorld(pt).y, 0);
    pt = {5, 5};
    pGoods->GetTileOffset(pt);
    EXPECT_EQ(pt.x, 0);
    ASSERT_EQ(m_log.errors.size(), 3u);
    EXPECT_EQ(m_log.errors[0], "IMapThing::GetLoc, \xce\xef\xbc\xfe\xce\xaaNULL!");
    EXPECT_EQ(pGoods->MoveToTile(90, 90), 0);
    EXPECT_EQ(pGoods->SetViewValue(ViewProp::Facing, 1), 0);
    EXPECT_EQ(pGoods->TestViewFlag(1), 0u);

    // The counterpart with a view: the same calls now move it and return real values.
    IMapThing* pBox = New(ThingKind::Box, At(POINT{97, 95}));
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->MoveToTile(98, 95), 1);
    POINT ptTile{};
    EXPECT_EQ(pBox->GetLoc(ptTile).x, 98);
    EXPECT_EQ(pBox->TestViewFlag(MAP_ITEM_FLAG_PICKABLE), MAP_ITEM_FLAG_PICKABLE);
}

}  // namespace

TEST_F(ThingLifeTest, ADyingViewAndAPlayingMagicStillThereWhenTheSceneClosesGoWithTheMap)
{
    test::TestCreature* pDone = NewCreature(ThingKind::Monster);
    test::TestCreature* pLate = NewCreature(ThingKind::Monster);
    ASSERT_NE(pDone, nullptr);
    ASSERT_NE(pLate, nullptr);
    CCreatureView* pDoneView = static_cast<CCreatureView*>(pDone->GetView());
    CCreatureView* pLateView = static_cast<CCreatureView*>(pLate->GetView());
    // Watches the local pointer itself: when the view is deleted the pointer becomes null, which
    // is how the test can tell without touching freed memory.
    pDoneView->AddWatch(&pDoneView);
    pLateView->AddWatch(&pLateView);
    pDone->Die();
    // Two ticks more than the death lasts, so the view has surely finished.
    Tick(CCreatureView::TICK_MS * (CCreatureView::DIE_TICKS + 2));
    EXPECT_EQ(pDoneView, nullptr) << "a death played out deletes its view";
    pLate->Die();
    // Too short for the death to play out, so this view is still there when the scene closes.
    Tick(100);
    ASSERT_NE(pLateView, nullptr);
    // The late view, the first death's magic and a hit magic still play.
    ASSERT_NE(g_pBasicMgr->CreateMagic(95001, 96, 95, 0, 0), nullptr);
    // The late view and the hit magic make two. The first death's magic may be counted as well,
    // hence "at least".
    EXPECT_GE(CMapItem::GetSelfOwnedCount(), 2u);
    // Only errors logged while the scene closes matter, so the earlier ones are counted first.
    const size_t nErrors = m_log.errors.size();
    CloseScene();
    EXPECT_EQ(pLateView, nullptr);
    EXPECT_EQ(CMapItem::GetSelfOwnedCount(), 0u);
    EXPECT_EQ(m_log.errors.size(), nErrors) << ::testing::PrintToString(m_log.errors);
}
