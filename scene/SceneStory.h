// The base of every scene's story: the hooks the story module forwards (phases, the battle
// light, waves, the player's actions), a step that only goes up, the story's own tip on the tip
// bar, the 10 ms story timer on the interface's axis, and the holds a lesson puts on the battle.
// A story owns what it starts: the timers and subscriptions made through its helpers, fired or
// not, and its fixed tip go with it, so a scene closed at any moment leaves nothing calling it.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "common/EventSubs.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "scene/SceneWndHost.h"

// How a story tip is shown.
struct StoryTip {
    bool bClick = false;    // the story hears the click on it
    int32_t lHandDir = -1;  // a hand pointing that way (0..3) at (x, y); below 0 none
    int32_t x = 0;
    int32_t y = 0;
    int32_t lHandTip = 0;  // the hand's own text; 0 none
    int32_t lOffset = -1;  // the tip bar this far above the screen's bottom; below 0 as it is
};

// Hands what one of a story's subscriptions hears to a member of that story, so a story hears
// more than one kind of event apart from its own OnResponse.
template <class TStory>
class CStoryRelay : public IEventResponse {
public:
    using PFN_Hear = int (TStory::*)(IEvent*);
    CStoryRelay(TStory& story, PFN_Hear pfnHear) : m_Story(story), m_pfnHear(pfnHear) {}
    int OnResponse(IEvent* pEvent) override { return (m_Story.*m_pfnHear)(pEvent); }

private:
    TStory& m_Story;
    PFN_Hear m_pfnHear;
};

class CSceneStory : public IEventResponse, public ITipClickListener, public ITimerHandler {
public:
    static constexpr int TIMER_STORY = 0;
    static constexpr int STORY_MS = 10;
    static constexpr int32_t HAND_WIDTH = 200;

    // The engine's channels a story may listen on.
    enum class Channel { Query, Send, Post };

    CSceneStory() = default;
    // Every timer and subscription made through the helpers, and the fixed tip.
    virtual ~CSceneStory();

    int OnResponse(IEvent*) override { return 0; }
    // Starts the story timer; right after the story is made.
    virtual void OnLoadScene();
    // Nonzero: the story takes phase 9 over and moves the scene on to 10 itself.
    virtual int OnBattleLight() { return 0; }
    virtual void OnChangeSceneModule(int32_t /*lPhase*/) {}
    // False keeps the wave (by its sub-cage id) waiting.
    virtual bool CanStartCage(int32_t /*lSubCageId*/) { return true; }
    virtual void OnStartCage(int32_t /*lSubCageId*/) {}
    // StoryEventId; 0 refuses the player's action.
    virtual int OnStoryEvent(int32_t /*lEvent*/, int16_t /*nValue1*/, int16_t /*nValue2*/) { return 1; }
    void OnTipClick(int32_t /*lTipId*/) override {}
    void OnTimer(int /*nTimerId*/) override {}

    // The level is over: the step it waits in waits no more. Its tip and hands go, and so do
    // its timers and subscriptions; the story itself stays until its scene closes.
    void EndLesson();

    int32_t GetStep() const { return m_lStep; }
    int32_t GetCurTip() const { return m_lCurTip; }

    // The battle's holds, kept by the control module and the battle stage; saying the same
    // twice changes nothing. Monsters stay on their tiles; no creature acts; the stage counts
    // no seconds and drives no wave; the effects that wait for the story wait; the gates halt.
    static void HoldMonsterMove(bool bHold);
    static void HoldThingAct(bool bHold);
    static void HoldCage(bool bHold);
    static void SetStoryPause(bool bPause);
    static void SetBattleHalt(bool bHalt);

protected:
    // Only forward: a lower or equal step does nothing. Otherwise the step is stored, its
    // actions run, and then the timer's checks once, at once.
    void SetStep(int32_t lStep);
    // The actions of a step the story has just entered.
    virtual void OnStep(int32_t /*lStep*/) {}
    // Nothing when it is the tip shown; else the hands and the fixed tip go, and the tip comes
    // with its hand. 0 leaves no tip and no hand.
    void ShowStoryTip(int32_t lTipId, const StoryTip& how = {});

    // Timers and subscriptions the story's destructor removes, whatever became of them.
    void AddStoryTimer(ITimeAxis* pAxis, int nId, int nPeriodMs, const char* szLabel);
    void RemoveStoryTimer(ITimeAxis* pAxis, int nId);
    void Subscribe(Channel eChannel, EventIdLike auto type, EventIdLike auto sub, IEventResponse* pListener,
                   void* pSender = nullptr)
    {
        SubscribeIds(eChannel, EventIdOf(type), EventIdOf(sub), pListener, pSender);
    }
    void UnSubscribe(Channel eChannel, EventIdLike auto type, EventIdLike auto sub, IEventResponse* pListener,
                     void* pSender = nullptr)
    {
        UnSubscribeIds(eChannel, EventIdOf(type), EventIdOf(sub), pListener, pSender);
    }

private:
    // Stopped on its axis as it leaves the list.
    struct STimer {
        STimer(ITimeAxis* pOn, ITimerHandler* pHandler, int nId) : pAxis(pOn), timer(pHandler, nId) {}
        ITimeAxis* pAxis;
        CTimer timer;
    };
    struct SSub {
        Channel eChannel;
        int nType;
        int nSub;
        IEventResponse* pListener;
        void* pSender;
        bool operator==(const SSub&) const = default;
    };
    static void UnSub(const SSub& sub);
    void SubscribeIds(Channel eChannel, int nType, int nSub, IEventResponse* pListener, void* pSender);
    void UnSubscribeIds(Channel eChannel, int nType, int nSub, IEventResponse* pListener, void* pSender);

    int32_t m_lStep = 0;
    int32_t m_lCurTip = 0;
    std::list<STimer> m_Timers;
    std::vector<SSub> m_vSubs;
};
