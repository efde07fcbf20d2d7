/*
 * Runs subscription holders against a real event server and against the null one. The fixture
 * makes a server and puts it in g_pEventServer, which the holders use, and Tell() raises a fixed
 * set of events that a counting listener hears or misses. The counts show which subscriptions are
 * alive after a holder is destroyed, loses one subscription or is cleared.
 */
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "common/EngineGlobals.h"
#include "common/EventSubs.h"
#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "platform/kxengine/EngineParts.h"

namespace {

enum class TestEvt : int32_t { A = 1, B = 2 };
constexpr int TEST_TYPE = 21;

class CCounter : public IEventResponse {
public:
    int OnResponse(IEvent*) override
    {
        ++m_nHeard;
        return m_nAnswer;
    }
    int m_nHeard = 0;
    // For a query, 0 refuses and 1 agrees.
    int m_nAnswer = 1;
};

class EventSubsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOwner.reset(kx::NewEventServer(&m_pServer));
        ASSERT_NE(m_pServer, nullptr);
        g_pEventServer = m_pServer;
    }
    // The server is deleted with the fixture's members, after this, so the global must stop
    // pointing at it first.
    void TearDown() override { g_pEventServer = GetNullEventServer(); }

    // Posts and sends A and B once each, and asks A; true when nobody refused.
    bool Tell()
    {
        for (TestEvt e : {TestEvt::A, TestEvt::B}) {
            m_pServer->PostEvent(TEST_TYPE, EventIdOf(e), nullptr, nullptr, 0);
            m_pServer->SendEvent(TEST_TYPE, EventIdOf(e), nullptr, nullptr, 0);
        }
        return m_pServer->QueryEvent(TEST_TYPE, EventIdOf(TestEvt::A), nullptr, nullptr, 0);
    }

    std::unique_ptr<kx::CEngineObject> m_pOwner;
    IEventServer* m_pServer = nullptr;
};

TEST_F(EventSubsTest, EverySubscriptionGoesWithItsHolder)
{
    CCounter listener;
    listener.m_nAnswer = 0;
    {
        CEventSubs subs(&listener);
        EXPECT_TRUE(subs.Post(TEST_TYPE, TestEvt::A));
        // Event 0 stands for all events of the type, so this one subscription hears both A and B.
        EXPECT_TRUE(subs.Send(TEST_TYPE, 0));
        EXPECT_TRUE(subs.Query(TEST_TYPE, TestEvt::A));
        EXPECT_FALSE(Tell()) << "the query is refused while subscribed";
        EXPECT_EQ(listener.m_nHeard, 4);  // post A, send A and B, the question
        EXPECT_EQ(kx::CountSubscriptions(m_pServer), 3u);
    }
    EXPECT_EQ(kx::CountSubscriptions(m_pServer), 0u);
    EXPECT_TRUE(Tell());
    EXPECT_EQ(listener.m_nHeard, 4);
}

TEST_F(EventSubsTest, TakingOneBackLeavesTheOthersAndClearTakesAll)
{
    CCounter listener;
    CEventSubs subs(&listener);
    ASSERT_TRUE(subs.Post(TEST_TYPE, TestEvt::A));
    ASSERT_TRUE(subs.Post(TEST_TYPE, TestEvt::B));
    // Takes back the post of A alone, so of the five events in Tell() only the post of B is heard.
    subs.UnPost(TEST_TYPE, TestEvt::A);
    Tell();
    EXPECT_EQ(listener.m_nHeard, 1) << "only the post of B is left";
    subs.Clear();
    Tell();
    EXPECT_EQ(listener.m_nHeard, 1);
    EXPECT_TRUE(subs.Send(TEST_TYPE, TestEvt::B)) << "a cleared holder subscribes again";
    Tell();
    EXPECT_EQ(listener.m_nHeard, 2);
}

TEST(NullEventServer, NobodyListensSoNobodyRefuses)
{
    ClearEngineGlobals();
    ASSERT_EQ(g_pEventServer, GetNullEventServer()) << "never null, before and after the engine";
    CCounter listener;
    CEventSubs subs(&listener);
    // The null server takes no subscription and says so, yet it lets every query pass.
    EXPECT_FALSE(subs.Query(TEST_TYPE, TestEvt::A));
    EXPECT_FALSE(subs.Post(TEST_TYPE, 0));
    EXPECT_TRUE(g_pEventServer->QueryEvent(TEST_TYPE, 1, nullptr, nullptr, 0));
    g_pEventServer->PostEvent(TEST_TYPE, 1, nullptr, nullptr, 0);
    g_pEventServer->SendEvent(TEST_TYPE, 1, nullptr, nullptr, 0);
    EXPECT_EQ(listener.m_nHeard, 0);
}

}  // namespace
