// What the hero and monster views share: a creature view that plays its actions through the
// states of its machine, the states timed by the look type's tables. The machine is the hero's or the monster's; what differs between them
// (starting an action, the timers, the frame shown) stays in each view.
#pragma once
#include <cstdint>

#include "display/ActState.h"
#include "display/CreatureView.h"
#include "display/ResLoader.h"

template <class TMachine>
class CActCreatureView : public CCreatureView, public TMachine {
public:
    bool IsInAction(int32_t lAction) override { return this->IsCurrent(this->GetState(lAction)); }
    void RestartAction() override
    {
        if (CActState* pState = this->GetCurrent()) {
            pState->Stop();
            pState->Start(nullptr);
        }
    }
    int32_t GetActionPeriod() override
    {
        const CActState* pState = this->GetCurrent();
        return pState ? pState->GetCurPeriod() : CCreatureView::GetActionPeriod();
    }
    // The machine's own walk period: the monster's keeps it within its bounds.
    void OnMoveDelayChanged(int32_t lDelay) override { TMachine::SetWalkPeriod(lDelay); }

protected:
    CActCreatureView() { TMachine::SetView(this); }

    // The shown look type's periods, hit frames, sound frames and sounds into the states, then
    // its anchor, step and heights; the walk's periods after the tables come from the move delay.
    void LoadActionTables()
    {
        const int32_t lType = m_Frame.lLookType;
        int32_t lPeriods[VIEW_ACTIONS], lHits[VIEW_ACTIONS], lSoundFrames[VIEW_ACTIONS], lSounds[VIEW_ACTIONS];
        for (int32_t a = 0; a < VIEW_ACTIONS; ++a) {
            lPeriods[a] = g_ResLoader.GetTypeActionColumn(lType, a);
            lHits[a] = g_ResLoader.GetTypeActionByteA(lType, a);
            lSoundFrames[a] = g_ResLoader.GetTypeActionByteB(lType, a);
            lSounds[a] = g_ResLoader.GetTypeActionValue(lType, a);
        }
        this->SetPeriods(lPeriods);
        this->SetHitFrames(lHits);
        this->SetSoundFrames(lSoundFrames);
        this->SetSoundIDs(lSounds);
        LoadLookTypeData();
    }
    // The idle started again on the new tables; a frozen creature keeps showing its frame.
    void RestartOnTables()
    {
        StartIdle();
        RestartAction();
        if (m_lStopCount > 0) {
            m_Frame.lAction = m_lStopAction;
            m_Frame.lFrame = m_lStopFrame;
        }
    }
};
