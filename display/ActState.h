// The hero view's action states: each plays one action of the view on the view's own timers,
// looping, holding its last frame, walking, or playing an attack that delivers its hits at the
// hit frame. The machine maps the 31 actions to the states it embeds and runs one at a time.
// Timer 2 is every state's frame timer, timer 3 the walk's step timer; both go to the view's
// timer entry, which hands them to Dispatch.
#pragma once
#include <cstdint>

#include "display/ViewCmd.h"

class CCreatureView;

class CActState {
public:
    static constexpr int TIMER_FRAME = 2;
    static constexpr int TIMER_WALK = 3;

    CActState();
    virtual ~CActState();
    CActState(const CActState&) = delete;
    CActState& operator=(const CActState&) = delete;

    virtual void Start(const SActParam* pParam);
    // A hit still owed is delivered here, one and no more.
    virtual void Stop();
    // Stops without delivering a hit still owed.
    void Cancel()
    {
        m_Param.lHits = -1;
        Stop();
    }
    virtual void OnIdle() {}
    virtual void OnTimer(int nTimerId);

    void SetView(CCreatureView* pView) { m_pView = pView; }
    void SetPeriod(int32_t lPeriod) { m_lPeriod = lPeriod; }
    void SetHitFrame(int32_t lFrame) { m_lHitFrame = lFrame; }
    void SetSoundFrame(int32_t lFrame) { m_lSoundFrame = lFrame; }
    void SetSoundID(int32_t lId) { m_lSoundID = lId; }

    int32_t GetPeriod() const { return m_lPeriod; }
    int32_t GetCurPeriod() const { return m_lCurPeriod; }
    int32_t GetHitFrame() const { return m_lHitFrame; }
    int32_t GetSoundFrame() const { return m_lSoundFrame; }
    int32_t GetSoundID() const { return m_lSoundID; }
    const SActParam& GetParam() const { return m_Param; }

protected:
    // The state's sound, when the view shows its sound frame.
    void TestSound();
    void AddFrameTimer(int32_t lPeriod, const char* szLabel);
    void RemoveTimer(int nTimerId);
    // Takes one hit off the record and delivers it.
    void DeliverHit();

    CCreatureView* m_pView;
    int32_t m_lPeriod;     // 0 or less: no timer
    int32_t m_lCurPeriod;  // of the running timer
    int32_t m_lHitFrame;   // 0-based
    int32_t m_lSoundFrame; // 0-based
    int32_t m_lSoundID;    // 0 or less: none
    int32_t m_lSpeed;      // attack speed per mille the running timer was set for
    SActParam m_Param;
};

// Stops on the last frame and keeps it on screen.
class CActStateHold : public CActState {
public:
    void OnTimer(int nTimerId) override;
};

// Loops the walk and steps the view every 5 ms.
class CActStateMove : public CActState {
public:
    static constexpr int32_t STEP_MS = 5;

    void Start(const SActParam* pParam) override;
    void Stop() override;
    void OnTimer(int nTimerId) override;
};

// Plays an attack once per hit, delivering each hit at the hit frame, then starts the idle
// action. Frame periods come from the look type scaled by the attack speed (mode 0), or from
// the skill's own delay per frame (mode 1).
class CActStateAttack : public CActState {
public:
    void Start(const SActParam* pParam) override;
    void OnTimer(int nTimerId) override;

private:
    // The look type's period at the view's attack speed, at least 1 ms.
    int32_t ScaledPeriod();
    // Mode 1: the skill's delay of a frame, the frame kept within the table.
    int32_t FrameDelay(int32_t lFrame) const;
};

class CActStateMachine {
public:
    CActStateMachine();
    virtual ~CActStateMachine();
    CActStateMachine(const CActStateMachine&) = delete;
    CActStateMachine& operator=(const CActStateMachine&) = delete;

    // The hero view routes its timers 2 and 3 here.
    virtual void OnTimer(int nTimerId) { Dispatch(nTimerId); }

    void SetView(CCreatureView* pView);
    // Stops the running state and starts this one, even when it is the running one.
    void ChangeState(CActState* pState, const SActParam* pParam);
    bool IsCurrent(const CActState* pState) const { return pState && m_pCurrent == pState; }
    CActState* GetCurrent() const { return m_pCurrent; }
    // Null for an action without a state.
    CActState* GetState(int32_t lAction) const;
    void Dispatch(int nTimerId);

    // One value per action, for the actions that have a state. Hit and sound frames count from
    // 1 in the data.
    void SetPeriods(const int32_t* pValues);
    void SetHitFrames(const int32_t* pValues);
    void SetSoundFrames(const int32_t* pValues);
    void SetSoundIDs(const int32_t* pValues);
    // The walk, and the posture's walk at half its pace.
    void SetWalkPeriod(int32_t lDelay);

protected:
    CActState* m_pCurrent;
    CActState* m_pState[VIEW_ACTIONS];

private:
    CActState m_Loop[3];           // actions 0, 1, 2
    CActStateHold m_Hold;          // 3
    CActStateMove m_Walk[2];       // 4, 5
    CActState m_PostureIdle;       // 6
    CActStateMove m_PostureWalk;   // 7
    CActStateAttack m_Attack[14];  // 8 to 17, 19 to 22
};
