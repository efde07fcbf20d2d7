// Every story's scene closed at each step it reaches for a player who only watches and clicks
// its tips, and inside each of its timers, on the built packs, headless, on the manual clock.
// The engine keeps no counts of its own, so the world and interface axes and the event server
// are seen through counting stand-ins: a story's timer runs through a relay, so the test
// can close the scene right after the story's own call returns, while the axis is still firing.
// Afterwards no timer or subscription a story made is left, the counts are as before the load,
// and the events the story heard reach nobody (the sanitizer would see a dead story called).
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "engine/TimeAxis.h"
#include "scene/SceneId.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStory.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/StoryKit.h"
#include "world/GameEvt.h"

namespace {

constexpr uint32_t SEED = 404u;
constexpr uint32_t AFTER_CLOSE_MS = 1000;
constexpr uint32_t READ_MS = 2000;
constexpr int32_t SOULS = 300;
// The base's timer, which only looks at the step.
constexpr const char* STEP_TIMER = "CSceneStory::OnLoadScene #0";

bool IsStoryName(const std::string& s)
{
    return s.find("SceneStory") != std::string::npos;
}

// An axis in front of the real one: each timer fires through a relay of its own, counted while
// it runs. Removed relays are kept until the end, as the axis may be inside one.
class CCountingAxis : public ITimeAxis {
public:
    using FnAfter = std::function<void(const std::string& label)>;

    explicit CCountingAxis(ITimeAxis*& rpSlot) : m_rpSlot(rpSlot), m_pReal(rpSlot) { m_rpSlot = this; }
    ~CCountingAxis()
    {
        for (auto& [key, pRelay] : m_live)
            m_pReal->RemoveTimer(key.second, pRelay.get());
        m_rpSlot = m_pReal;
    }

    void OnCheck() override { m_pReal->OnCheck(); }
    uint32_t GetTime() override { return m_pReal->GetTime(); }
    void SetSpeed(int nSpeed) override { m_pReal->SetSpeed(nSpeed); }
    int GetSpeed() override { return m_pReal->GetSpeed(); }
    bool AddTimer(int nId, ITimerHandler* pHandler, int nPeriodMs, const char* szLabel) override
    {
        const Key key{pHandler, nId};
        auto it = m_live.find(key);
        if (it == m_live.end()) {
            const bool bStory =
                IsStoryName(szLabel ? szLabel : "") || (g_pSceneMgrStory && g_pSceneMgrStory->GetStory() == pHandler);
            it = m_live.emplace(key, std::make_unique<CRelay>(*this, pHandler, szLabel ? szLabel : "", bStory)).first;
        }
        return m_pReal->AddTimer(nId, it->second.get(), nPeriodMs, szLabel);
    }
    void RemoveTimer(int nId, ITimerHandler* pHandler) override
    {
        // One added before the stand-in came goes straight to the real axis.
        m_pReal->RemoveTimer(nId, pHandler);
        const auto it = m_live.find(Key{pHandler, nId});
        if (it == m_live.end())
            return;
        m_pReal->RemoveTimer(nId, it->second.get());
        it->second->m_bGone = true;
        m_gone.push_back(std::move(it->second));
        m_live.erase(it);
    }

    size_t Live() const { return m_live.size(); }
    std::vector<std::string> LiveStoryTimers() const
    {
        std::vector<std::string> v;
        for (const auto& [key, pRelay] : m_live)
            if (pRelay->m_bStory)
                v.push_back(pRelay->m_label + " #" + std::to_string(key.second));
        return v;
    }

    FnAfter m_fnAfterStoryTimer;  // called after each story timer's call returns

private:
    using Key = std::pair<ITimerHandler*, int>;
    class CRelay : public ITimerHandler {
    public:
        CRelay(CCountingAxis& axis, ITimerHandler* pHandler, std::string label, bool bStory)
            : m_axis(axis),
              m_pHandler(pHandler),
              m_label(std::move(label)),
              m_bStory(bStory)
        {
        }
        void OnTimer(int nTimerId) override
        {
            if (m_bGone)
                return;
            m_pHandler->OnTimer(nTimerId);
            if (m_bStory && m_axis.m_fnAfterStoryTimer)
                m_axis.m_fnAfterStoryTimer(m_label + " #" + std::to_string(nTimerId));
        }
        CCountingAxis& m_axis;
        ITimerHandler* m_pHandler;
        std::string m_label;
        bool m_bStory;
        bool m_bGone = false;
    };

    ITimeAxis*& m_rpSlot;
    ITimeAxis* m_pReal;
    std::map<Key, std::unique_ptr<CRelay>> m_live;
    std::vector<std::unique_ptr<CRelay>> m_gone;
};

// The event server in front of the real one, keeping each subscription made through it and
// the listener's kind as it was when it subscribed.
class CCountingEvents : public IEventServer {
public:
    enum Chan { QUERY, SEND, POST };
    struct SSub {
        Chan eChan;
        int nType, nSub;
        IEventResponse* pListener;
        void* pSender;
        bool bStory;
        auto Key() const { return std::tie(eChan, nType, nSub, pListener, pSender); }
    };

    CCountingEvents() : m_pReal(g_pEventServer) { g_pEventServer = this; }
    ~CCountingEvents() { g_pEventServer = m_pReal; }

    bool QueryEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) override
    {
        return m_pReal->QueryEvent(nType, nSub, pSender, pData, nSize);
    }
    void SendEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) override
    {
        m_pReal->SendEvent(nType, nSub, pSender, pData, nSize);
    }
    void PostEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) override
    {
        m_pReal->PostEvent(nType, nSub, pSender, pData, nSize);
    }
    bool SubPostEvent(int nType, int nSub, IEventResponse* p, void* pSender, int n) override
    {
        return Sub({POST, nType, nSub, p, pSender, false}) && m_pReal->SubPostEvent(nType, nSub, p, pSender, n);
    }
    bool SubSendEvent(int nType, int nSub, IEventResponse* p, void* pSender, int n) override
    {
        return Sub({SEND, nType, nSub, p, pSender, false}) && m_pReal->SubSendEvent(nType, nSub, p, pSender, n);
    }
    bool SubQueryEvent(int nType, int nSub, IEventResponse* p, void* pSender, int n) override
    {
        return Sub({QUERY, nType, nSub, p, pSender, false}) && m_pReal->SubQueryEvent(nType, nSub, p, pSender, n);
    }
    void UnSubPostEvent(int nType, int nSub, IEventResponse* p, void* pSender) override
    {
        UnSub({POST, nType, nSub, p, pSender, false});
        m_pReal->UnSubPostEvent(nType, nSub, p, pSender);
    }
    void UnSubSendEvent(int nType, int nSub, IEventResponse* p, void* pSender) override
    {
        UnSub({SEND, nType, nSub, p, pSender, false});
        m_pReal->UnSubSendEvent(nType, nSub, p, pSender);
    }
    void UnSubQueryEvent(int nType, int nSub, IEventResponse* p, void* pSender) override
    {
        UnSub({QUERY, nType, nSub, p, pSender, false});
        m_pReal->UnSubQueryEvent(nType, nSub, p, pSender);
    }
    void UnSubAll(IEventResponse* p) override
    {
        std::erase_if(m_live, [p](const SSub& s) { return s.pListener == p; });
        m_pReal->UnSubAll(p);
    }

    size_t Live() const { return m_live.size(); }
    size_t LiveStory() const
    {
        return static_cast<size_t>(std::count_if(m_live.begin(), m_live.end(), [](const SSub& s) { return s.bStory; }));
    }
    // Every event a story listened for since the start.
    std::vector<SSub> m_storyHeard;

private:
    bool Sub(SSub sub)
    {
        sub.bStory = IsStoryName(typeid(*sub.pListener).name());
        for (const SSub& s : m_live)
            if (s.Key() == sub.Key())
                return true;
        m_live.push_back(sub);
        if (sub.bStory)
            m_storyHeard.push_back(sub);
        return true;
    }
    void UnSub(const SSub& sub)
    {
        std::erase_if(m_live, [&sub](const SSub& s) { return s.Key() == sub.Key(); });
    }

    IEventServer* m_pReal;
    std::vector<SSub> m_live;
};

struct StoryCase {
    int32_t lScene;
    const char* szDrive;
};

class StoryLifetimeTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        g_pEngine = m_pEngine;  // saves are written through it; the world kit clears it after
        ASSERT_TRUE(g_pUserMgr->NewUserData("Save1"));
        m_pEvents = std::make_unique<CCountingEvents>();
        m_pWorldAxis = std::make_unique<CCountingAxis>(g_pTimeAxis);
        m_pNormalAxis = std::make_unique<CCountingAxis>(g_pTimeAxisNormal);
    }
    void TearDown() override
    {
        if (m_bReady && m_pEvents) {
            g_pSceneMgr->CloseScene();
            m_pNormalAxis.reset();
            m_pWorldAxis.reset();
            m_pEvents.reset();
        }
        BattleWorldTest::TearDown();
    }

    void Run(uint32_t uMs)
    {
        for (uint32_t t = 0; t < uMs && !m_bClosed; t += test::BATTLE_FRAME_MS) {
            Frame();
            // The player reads each tip that waits for a click, and clicks it.
            if (!m_bClosed && m_host.m_pListener && t % READ_MS == 0)
                m_host.ClickTip();
        }
    }
    void Phase(ScenePhase e)
    {
        if (!m_bClosed && g_pSceneMgr->IsSceneLoaded() && g_pSceneMgr->GetSceneModule() < e)
            g_pSceneMgr->ChangeSceneModule(e);
    }

    // The scene loaded and played as by a player who only watches, until the close or the end.
    void Play(int32_t lScene)
    {
        g_pSceneMgr->CloseScene();
        g_pUserMgr->SetUserValue(UserValue::MaxScene, lScene == ToInt(SceneId::Title) ? 0 : lScene);
        // Reached with souls in hand, as a player coming from the level before.
        g_pUserMgr->SetUserValue(UserValue::Souls, SOULS);
        if (lScene == ToInt(SceneId::Title)) {
            g_pSceneMgr->GotoMainScene();
            g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneStart);
            Run(40000);
            return;
        }
        ASSERT_TRUE(g_pSceneMgr->LoadScene(lScene)) << ::testing::PrintToString(m_log.errors);
        for (ScenePhase e : {ScenePhase::Intro, ScenePhase::CameraToBase, ScenePhase::AtBase}) {
            Phase(e);
            Run(2000);
        }
        Phase(ScenePhase::BattleReady);
        Phase(ScenePhase::Battle);
        Run(25000);
    }

    // Where the story may be closed: after a call of one of its timers, at the step it left.
    struct Point {
        std::string timer;
        int32_t lStep;
        int nCall;  // of that timer; 0 for the step timer
    };
    static bool IsStepTimer(const std::string& timer) { return timer == STEP_TIMER; }
    static int32_t StepNow()
    {
        CSceneStory* pStory = g_pSceneMgrStory->GetStory();
        return pStory ? pStory->GetStep() : -1;
    }

    std::unique_ptr<CCountingEvents> m_pEvents;
    std::unique_ptr<CCountingAxis> m_pWorldAxis;
    std::unique_ptr<CCountingAxis> m_pNormalAxis;
    test::StoryWndHost m_host;
    bool m_bClosed = false;
};

TEST_F(StoryLifetimeTest, StoryClosedAtEachStepAndInEachTimerLeavesNothingBehind)
{
    const int32_t scenes[] = {ToInt(SceneId::Title), 101, 102, 103, 104, 105, 106, 107, 108, 109, 502, 615, 616};
    for (int32_t lScene : scenes) {
        SCOPED_TRACE("scene " + std::to_string(lScene));
        // What the scene's story does by itself, its own story only (the title enters 101).
        std::vector<Point> points;
        std::set<std::pair<std::string, int32_t>> firstAtStep;
        const std::type_info* pType = nullptr;
        {
            std::unique_ptr<CSceneStory> pMade(CSceneMgrStory::CreateStory(lScene));
            ASSERT_NE(pMade, nullptr);
            pType = &typeid(*pMade);
        }
        const auto own = [pType] {
            CSceneStory* p = g_pSceneMgrStory->GetStory();
            return p && typeid(*p) == *pType;
        };
        std::map<std::string, int> calls;
        const auto learn = [&](const std::string& timer) {
            if (!own())
                return;
            const Point pt{timer, StepNow(), IsStepTimer(timer) ? 0 : ++calls[timer]};
            // A timer's calls at a step: its first, then at doubling counts (the fades call
            // dozens of times), which keeps the replays few.
            const bool bFirstAtStep = firstAtStep.insert({timer, pt.lStep}).second;
            if (bFirstAtStep || std::has_single_bit(static_cast<unsigned>(pt.nCall)))
                points.push_back(pt);
        };
        m_bClosed = false;
        // Each play in a world of its own from the same clock and seed, so a replay reaches
        // where the first play did.
        ASSERT_NO_FATAL_FAILURE(Restart(SEED));
        m_pWorldAxis->m_fnAfterStoryTimer = learn;
        m_pNormalAxis->m_fnAfterStoryTimer = learn;
        ASSERT_NO_FATAL_FAILURE(Play(lScene));
        ASSERT_FALSE(points.empty());
        g_pSceneMgr->CloseScene();

        for (const Point& at : points) {
            SCOPED_TRACE(at.timer + " at step " + std::to_string(at.lStep) + ", call " + std::to_string(at.nCall));
            m_bClosed = false;
            ASSERT_NO_FATAL_FAILURE(Restart(SEED));
            const size_t nTimersBefore = m_pWorldAxis->Live() + m_pNormalAxis->Live();
            const size_t nSubsBefore = m_pEvents->Live();
            std::map<std::string, int> replayCalls;
            const auto closeThere = [&](const std::string& timer) {
                if (m_bClosed || !own())
                    return;
                const int nCall = IsStepTimer(timer) ? 0 : ++replayCalls[timer];
                if (timer != at.timer || StepNow() != at.lStep || nCall != at.nCall)
                    return;
                m_bClosed = true;
                // Inside the axis's firing: the story's other timers due now must not run.
                g_pSceneMgr->CloseScene();
            };
            m_pWorldAxis->m_fnAfterStoryTimer = closeThere;
            m_pNormalAxis->m_fnAfterStoryTimer = closeThere;
            ASSERT_NO_FATAL_FAILURE(Play(lScene));
            EXPECT_TRUE(m_bClosed) << "the point was not reached again; step " << StepNow();
            m_pWorldAxis->m_fnAfterStoryTimer = nullptr;
            m_pNormalAxis->m_fnAfterStoryTimer = nullptr;
            g_pSceneMgr->CloseScene();

            EXPECT_EQ(g_pSceneMgrStory->GetStory(), nullptr);
            EXPECT_EQ(m_host.m_pListener, nullptr);
            EXPECT_TRUE(m_pWorldAxis->LiveStoryTimers().empty())
                << ::testing::PrintToString(m_pWorldAxis->LiveStoryTimers());
            EXPECT_TRUE(m_pNormalAxis->LiveStoryTimers().empty())
                << ::testing::PrintToString(m_pNormalAxis->LiveStoryTimers());
            EXPECT_EQ(m_pEvents->LiveStory(), 0u);
            EXPECT_EQ(m_pWorldAxis->Live() + m_pNormalAxis->Live(), nTimersBefore);
            EXPECT_EQ(m_pEvents->Live(), nSubsBefore);
            // A story left listening would be called dead here.
            for (const CCountingEvents::SSub& s : m_pEvents->m_storyHeard) {
                if (s.eChan == CCountingEvents::QUERY)
                    QueryEvt(s.nType, s.nSub, s.pSender);
                else if (s.eChan == CCountingEvents::SEND)
                    SendEvt(s.nType, s.nSub, s.pSender);
                else
                    PostEvt(s.nType, s.nSub, s.pSender);
            }
            m_bClosed = false;
            Run(AFTER_CLOSE_MS);
        }
    }
}

}  // namespace
