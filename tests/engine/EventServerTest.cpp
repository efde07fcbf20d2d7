/*
 * Exercises the event server through its public interface: the tests subscribe recording
 * listeners, raise events on the send, post or query channel, and compare the names logged with
 * the calls expected. The fixture builds a new server for each test and lends it a log and two
 * integers whose addresses act as senders. Listeners are locals of the test bodies, so they are
 * gone before the fixture destroys the server. Beyond matching by type, sub and sender, several
 * tests call back into the server from a listener's hook, to pin down what a running delivery does
 * when subscriptions change under it.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "platform/kxengine/EngineParts.h"

namespace {

using Log = std::vector<std::string>;

// Logs its name per event and answers m_nAnswer; an optional hook runs first.
class CListener : public IEventResponse {
public:
    CListener(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    int OnResponse(IEvent* pEvent) override
    {
        // Logged before the hook runs, so the names of listeners reached by an event the hook
        // raises come after this one.
        m_log.push_back(m_name);
        m_nLastType = pEvent->GetType();
        if (m_hook)
            m_hook(pEvent);
        // Read after the hook has returned, so a hook must not destroy its own listener.
        return m_nAnswer;
    }
    std::function<void(IEvent*)> m_hook;
    int m_nAnswer = 1;
    int m_nLastType = -1;

private:
    std::string m_name;
    // Borrowed, so the log has to outlive the listener.
    Log& m_log;
};

class EventServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned object goes to m_pOwner and has to live as long as m_pServer is used.
        m_pOwner.reset(kx::NewEventServer(&m_pServer));
        ASSERT_NE(m_pServer, nullptr);
    }

    std::unique_ptr<kx::CEngineObject> m_pOwner;
    IEventServer* m_pServer = nullptr;
    Log m_log;
    // Only the addresses of these two matter, as sender identities.
    int m_sender1 = 0;
    int m_sender2 = 0;
};

TEST_F(EventServerTest, SendAndPostDeliverInSubscriptionOrderWithTheEvent)
{
    CListener a("a", m_log);
    CListener b("b", m_log);
    CListener c("c", m_log);
    // The hook compares this by address, so the listener must be handed the caller's own buffer,
    // not a copy.
    const int data[2] = {7, 8};
    a.m_hook = [&](IEvent* pEvent) {
        EXPECT_EQ(pEvent->GetSub(), 42);
        EXPECT_EQ(pEvent->GetType(), 5);
        EXPECT_EQ(pEvent->GetSender(), &m_sender1);
        EXPECT_EQ(pEvent->GetData(), data);
        EXPECT_EQ(pEvent->GetSize(), static_cast<int>(sizeof(data)));
    };
    // The order b, a, c differs from both construction and alphabetical order, so only
    // subscription order can give the expected log.
    for (CListener* p : {&b, &a, &c}) {
        ASSERT_TRUE(m_pServer->SubSendEvent(5, 42, p, nullptr, 0));
        // Sub 0 here against 42 on the send channel: the same event has to match through the
        // wildcard as well as exactly.
        ASSERT_TRUE(m_pServer->SubPostEvent(5, 0, p, nullptr, 0));
    }
    m_pServer->SendEvent(5, 42, &m_sender1, data, sizeof(data));
    EXPECT_EQ(m_log, (Log{"b", "a", "c"}));
    m_log.clear();
    m_pServer->PostEvent(5, 42, &m_sender1, data, sizeof(data));
    // Checked straight after the call: a posted event is delivered before PostEvent returns.
    EXPECT_EQ(m_log, (Log{"b", "a", "c"}));
    EXPECT_FALSE(m_pServer->SubSendEvent(5, 0, nullptr, nullptr, 0));
}

TEST_F(EventServerTest, ChannelsAreSeparate)
{
    CListener a("a", m_log);
    m_pServer->SubPostEvent(1, 0, &a, nullptr, 0);
    m_pServer->SendEvent(1, 1, nullptr, nullptr, 0);
    // With nobody on the query channel to refuse, the answer is yes, although a listens for the
    // same type on the post channel.
    EXPECT_TRUE(m_pServer->QueryEvent(1, 1, nullptr, nullptr, 0));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(EventServerTest, QueryStopsAtTheFirstRefusal)
{
    CListener a("a", m_log);
    CListener b("b", m_log);
    CListener c("c", m_log);
    b.m_nAnswer = 0;
    EXPECT_TRUE(m_pServer->QueryEvent(1, 3, nullptr, nullptr, 0));  // nobody listening
    for (CListener* p : {&a, &b, &c})
        m_pServer->SubQueryEvent(1, 3, p, nullptr, 0);
    EXPECT_FALSE(m_pServer->QueryEvent(1, 3, nullptr, nullptr, 0));
    // b answers 0, so c is not asked.
    EXPECT_EQ(m_log, (Log{"a", "b"}));
    b.m_nAnswer = 5;  // any non-zero answer agrees
    m_log.clear();
    EXPECT_TRUE(m_pServer->QueryEvent(1, 3, nullptr, nullptr, 0));
    EXPECT_EQ(m_log, (Log{"a", "b", "c"}));
}

TEST_F(EventServerTest, SubZeroHearsEverySubAndSenderFilterOnlyItsSender)
{
    CListener all("all", m_log);
    CListener only7("only7", m_log);
    CListener fromS1("fromS1", m_log);
    m_pServer->SubSendEvent(1, 0, &all, nullptr, 0);
    m_pServer->SubSendEvent(1, 7, &only7, nullptr, 0);
    m_pServer->SubSendEvent(1, 0, &fromS1, &m_sender1, 0);
    m_pServer->SendEvent(1, 7, &m_sender1, nullptr, 0);
    m_pServer->SendEvent(1, 8, &m_sender2, nullptr, 0);
    m_pServer->SendEvent(1, 8, nullptr, nullptr, 0);
    // The first event (sub 7, sender 1) reaches all three. The second (sub 8, sender 2) and the
    // third (sub 8, no sender) reach only "all": a null sender does not pass a sender filter.
    EXPECT_EQ(m_log, (Log{"all", "only7", "fromS1", "all", "all"}));
}

TEST_F(EventServerTest, SameKeyTwiceKeepsOneAndUnsubscribesByFullKey)
{
    CListener a("a", m_log);
    m_pServer->SubSendEvent(1, 2, &a, nullptr, 0);
    m_pServer->SubSendEvent(1, 2, &a, nullptr, 0);
    // The sender filter is part of the key, so this is a second subscription, while the repeated
    // line above adds nothing: one event gives two calls.
    m_pServer->SubSendEvent(1, 2, &a, &m_sender1, 0);
    m_pServer->SendEvent(1, 2, &m_sender1, nullptr, 0);
    EXPECT_EQ(m_log.size(), 2u);
    // Removes only the unfiltered subscription; the one bound to m_sender1 stays.
    m_pServer->UnSubSendEvent(1, 2, &a, nullptr);
    m_log.clear();
    m_pServer->SendEvent(1, 2, &m_sender1, nullptr, 0);
    m_pServer->SendEvent(1, 2, &m_sender2, nullptr, 0);
    // The one call comes from m_sender1's event; m_sender2's no longer finds a match.
    EXPECT_EQ(m_log.size(), 1u);
}

// Rows: raised type 2..5; columns: subscribed type 2..4.
TEST_F(EventServerTest, AnyCreatureSubscriptionHearsHeroesAndMonsters)
{
    // Indexed by type minus 2: raised 3 with subscribed 2 is bHeard[1][0], true, so a type 2
    // subscription hears heroes.
    const bool bHeard[4][3] = {
        {true, false, false},  // raised 2
        {true, true, false},   // raised 3 (hero)
        {true, false, true},   // raised 4 (monster)
        {false, false, false}, // raised 5
    };
    enum { NO_FILTER, SAME_SENDER, OTHER_SENDER };
    for (int nRaised = 2; nRaised <= 5; ++nRaised) {
        for (int nSubType = 2; nSubType <= 4; ++nSubType) {
            for (int nFilter : {NO_FILTER, SAME_SENDER, OTHER_SENDER}) {
                SCOPED_TRACE(testing::Message() << "raised " << nRaised << " subscribed " << nSubType << " filter "
                                                << nFilter);
                Log log;
                CListener l("l", log);
                void* pFilter = nFilter == NO_FILTER ? nullptr : nFilter == SAME_SENDER ? &m_sender1 : &m_sender2;
                m_pServer->SubQueryEvent(nSubType, 9, &l, pFilter, 0);
                m_pServer->QueryEvent(nRaised, 9, &m_sender1, nullptr, 0);
                bool bExpect = bHeard[nRaised - 2][nSubType - 2] && nFilter != OTHER_SENDER;
                EXPECT_EQ(log.size(), bExpect ? 1u : 0u);
                if (bExpect) {
                    // The listener is told the type raised, not the type it subscribed to: raised
                    // 3 through a type 2 subscription arrives as 3.
                    EXPECT_EQ(l.m_nLastType, nRaised);
                }
                // The server outlives l, which dies at the end of this pass; a subscription left
                // behind would be called in a later one.
                m_pServer->UnSubAll(&l);
            }
        }
    }
}

TEST_F(EventServerTest, AnyCreatureAndOwnTypeKeepOneSubscriptionOrder)
{
    CListener x("x", m_log);
    CListener y("y", m_log);
    CListener z("z", m_log);
    m_pServer->SubSendEvent(EVENT_TYPE_HERO, 0, &x, nullptr, 0);
    m_pServer->SubSendEvent(EVENT_TYPE_ANY_CREATURE, 0, &y, nullptr, 0);
    m_pServer->SubSendEvent(EVENT_TYPE_HERO, 0, &z, nullptr, 0);
    m_pServer->SendEvent(EVENT_TYPE_HERO, 1, nullptr, nullptr, 0);
    // y subscribed under another type than x and z, yet is called between them: the order runs
    // across both types.
    EXPECT_EQ(m_log, (Log{"x", "y", "z"}));
}

TEST_F(EventServerTest, ListenerUnsubscribedDuringDeliveryIsNotCalledAfterwards)
{
    CListener a("a", m_log);
    CListener b("b", m_log);
    CListener c("c", m_log);
    a.m_hook = [&](IEvent*) { m_pServer->UnSubSendEvent(1, 0, &b, nullptr); };
    c.m_hook = [&](IEvent*) { m_pServer->UnSubAll(&c); };
    for (CListener* p : {&a, &b, &c})
        m_pServer->SubSendEvent(1, 0, p, nullptr, 0);
    m_pServer->SendEvent(1, 1, nullptr, nullptr, 0);
    m_pServer->SendEvent(1, 1, nullptr, nullptr, 0);
    // First event: a removes b before its turn, then c is called and removes itself. Second event:
    // only a is left, and its hook unsubscribes b again, which is already gone.
    EXPECT_EQ(m_log, (Log{"a", "c", "a"}));
}

TEST_F(EventServerTest, ListenerDeletedDuringDeliveryIsSafe)
{
    // Dies on its first event; its destructor drops every subscription, as the game's do.
    struct CMortal : IEventResponse {
        CMortal(Log& log, IEventServer* pServer) : m_log(log), m_pServer(pServer) {}
        ~CMortal() override { m_pServer->UnSubAll(this); }
        int OnResponse(IEvent*) override
        {
            m_log.push_back("mortal");
            // No member may be touched after this line, so the log entry comes first and the
            // answer is a constant.
            delete this;
            return 1;
        }
        Log& m_log;
        IEventServer* m_pServer;
    };
    CListener after("after", m_log);
    auto* pMortal = new CMortal(m_log, m_pServer);
    m_pServer->SubPostEvent(1, 0, pMortal, nullptr, 0);
    // Type 2 must go as well when the destructor runs inside the type 1 delivery, or the second
    // post would call a deleted object.
    m_pServer->SubPostEvent(2, 0, pMortal, nullptr, 0);
    m_pServer->SubPostEvent(1, 0, &after, nullptr, 0);
    m_pServer->PostEvent(1, 1, nullptr, nullptr, 0);
    m_pServer->PostEvent(2, 1, nullptr, nullptr, 0);
    EXPECT_EQ(m_log, (Log{"mortal", "after"}));
}

TEST_F(EventServerTest, ListenerSubscribedDuringDeliveryWaitsForTheNext)
{
    CListener a("a", m_log);
    CListener b("b", m_log);
    a.m_hook = [&](IEvent*) { m_pServer->SubSendEvent(1, 0, &b, nullptr, 0); };
    m_pServer->SubSendEvent(1, 0, &a, nullptr, 0);
    m_pServer->SendEvent(1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(m_log, (Log{"a"}));
    m_pServer->SendEvent(1, 1, nullptr, nullptr, 0);
    // The hook subscribes b again on the second event; the key is already there, so b is still
    // called once.
    EXPECT_EQ(m_log, (Log{"a", "a", "b"}));
}

TEST_F(EventServerTest, NestedRaiseIsDeliveredInsideAndTheOuterGoesOn)
{
    CListener a("a", m_log);
    CListener inner("inner", m_log);
    CListener c("c", m_log);
    a.m_hook = [&](IEvent* pEvent) {
        if (pEvent->GetType() == 1)
            m_pServer->SendEvent(2, 1, nullptr, nullptr, 0);
    };
    // The inner listener subscribes to the outer event: not called in the delivery running.
    inner.m_hook = [&](IEvent*) { m_pServer->SubSendEvent(1, 0, &inner, nullptr, 0); };
    m_pServer->SubSendEvent(1, 0, &a, nullptr, 0);
    m_pServer->SubSendEvent(2, 0, &inner, nullptr, 0);
    m_pServer->SubSendEvent(1, 0, &c, nullptr, 0);
    m_pServer->SendEvent(1, 1, nullptr, nullptr, 0);
    // "inner" stands between "a" and "c" because the nested event is delivered in full before the
    // outer one moves on.
    EXPECT_EQ(m_log, (Log{"a", "inner", "c"}));
}

// The count a long run compares before and after a scene: one per key on each channel, and a
// subscription ended inside a delivery is gone from it before the sweep.
TEST_F(EventServerTest, CountHookSeesOnlyLiveSubscriptions)
{
    CListener a("a", m_log);
    CListener b("b", m_log);
    m_pServer->SubSendEvent(1, 0, &a, nullptr, 0);
    m_pServer->SubSendEvent(1, 0, &a, nullptr, 0);
    m_pServer->SubPostEvent(1, 0, &a, nullptr, 0);
    m_pServer->SubQueryEvent(2, 5, &b, nullptr, 0);
    // One for a on send, where the repeat does not count, one for a on post and one for b on
    // query.
    EXPECT_EQ(kx::CountSubscriptions(m_pServer), 3u);
    size_t nInside = 0;
    a.m_hook = [&](IEvent*) {
        m_pServer->UnSubAll(&a);
        nInside = kx::CountSubscriptions(m_pServer);
    };
    m_pServer->SendEvent(1, 1, nullptr, nullptr, 0);
    // Taken while the delivery is still running: both of a's subscriptions are already gone and
    // b's remains.
    EXPECT_EQ(nInside, 1u);
    EXPECT_EQ(kx::CountSubscriptions(m_pServer), 1u);
}

}  // namespace
