// The monster view's action states, of the hero's design with these differences: a plain
// action plays as many times as its record asks and goes back to idle, the idle loop now and
// then plays the idle variant (action 18), the death action deletes the view when it ends if
// nobody holds the view any more, an attack may hide the monster while it plays, and the walk
// period is kept within 80..120 ms.
#pragma once
#include <cstdint>

#include "display/ActState.h"

// What every monster state does when it stops or is asked again while running: show a monster
// an attack hid, deliver one hit still owed, forget the record.
class CMstCleanUp {
public:
    virtual ~CMstCleanUp() = default;
    // Runs the clean-up without timers being touched.
    virtual void CleanUp() = 0;
    // Forgets the record without showing back or delivering: the view is going.
    virtual void Drop() = 0;

protected:
    static void CleanUpParam(CCreatureView* pView, SActParam& param);
};

class CMstState : public CActState, public CMstCleanUp {
public:
    void Start(const SActParam* pParam) override;
    void Stop() override;
    void OnTimer(int nTimerId) override;
    void CleanUp() override { CleanUpParam(m_pView, m_Param); }
    void Drop() override { m_Param = MakeActParam(); }
};

// Action 0: at the end of each loop, one chance in ten of the idle variant when the look type
// has one, never while the monster is shown grey.
class CMstStateIdle : public CMstState {
public:
    static constexpr int32_t VARIANT_CHANCE = 10;  // in 100

    void OnTimer(int nTimerId) override;
};

// Action 3: plays once, then deletes a view that holds itself (its creature died) or keeps its
// last frame on a view its creature still holds.
class CMstStateDie : public CMstState {
public:
    void OnTimer(int nTimerId) override;
};

// Action 18, the idle variant: plays once and goes back to idle.
class CMstStateOnce : public CMstState {
public:
    void Start(const SActParam* pParam) override;
    void OnTimer(int nTimerId) override;
};

class CMstStateMove : public CActStateMove, public CMstCleanUp {
public:
    void Start(const SActParam* pParam) override;
    void Stop() override;
    void CleanUp() override { CleanUpParam(m_pView, m_Param); }
    void Drop() override { m_Param = MakeActParam(); }
};

// An attack whose record asks for it hides the monster until the attack stops.
class CMstStateAttack : public CActStateAttack, public CMstCleanUp {
public:
    void Start(const SActParam* pParam) override;
    void Stop() override;
    void CleanUp() override { CleanUpParam(m_pView, m_Param); }
    void Drop() override { m_Param = MakeActParam(); }
};

class CMstStateMachine : public CActStateMachine {
public:
    static constexpr int32_t WALK_MIN = 80;
    static constexpr int32_t WALK_MAX = 120;

    CMstStateMachine();
    ~CMstStateMachine() override = default;

    // Both walks take the delay, kept within 80..120 ms.
    void SetWalkPeriod(int32_t lDelay);
    // The clean-up of an action's state, or null for an action without one.
    CMstCleanUp* GetCleanUp(int32_t lAction) const;
    // Stops the running state without showing back or delivering anything.
    void DropCurrent();

private:
    CMstStateIdle m_Idle;          // 0
    CMstState m_Plain[3];          // 1, 2, 6
    CMstStateDie m_Die;            // 3
    CMstStateMove m_Walk[3];       // 4, 5, 7
    CMstStateAttack m_Attack[14];  // 8 to 17, 19 to 22
    CMstStateOnce m_Once;          // 18
    CMstCleanUp* m_pCleanUp[VIEW_ACTIONS];
};
