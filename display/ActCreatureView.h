// What the hero and monster views share: a creature view that plays its actions through the
// states of its machine, timed by the look type's tables, and draws its body on the frame record
// the statuses show, afterimages included. Which actions show as the idle is each view's own, as
// are starting an action and the timers.
#pragma once
#include <cstdint>

#include "display/ActState.h"
#include "display/CreatureView.h"
#include "display/ResLoader.h"

class COutlineMaker;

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
    // An afterimage of another frame record: its own alpha, the plain palette, no emitters;
    // none while a status alpha shows.
    void DrawFrameAt(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, const SViewFrame& frame,
                     uint8_t byAlpha) override
    {
        if (!pCanvas || m_byAlpha != 0)
            return;
        const SViewFrame saved = m_Frame;
        m_Frame = frame;
        if (ShowsIdleFor(m_Frame))
            m_Frame.lAction = GetIdleAction();
        DrawAfterimageBody(pCanvas, POINT{pt.x, pt.y - m_lItemProp[ViewProp::Height]}, lFlags, byAlpha);
        m_Frame = saved;
    }

protected:
    CActCreatureView() { TMachine::SetView(this); }

    // Whether the record's action is shown as the idle one, the look type lacking it.
    virtual bool ShowsIdleFor(const SViewFrame& frame) = 0;
    // The frame record to draw: the statuses' spin and freeze, then the idle for an action
    // shown as it. After the freeze too: a frozen action the look lacks would draw nothing.
    SViewFrame ShownFrame()
    {
        SViewFrame shown = PrepareShownFrame();
        if (ShowsIdleFor(shown))
            shown.lAction = GetIdleAction();
        return shown;
    }
    // The body as the shown frame record has it; the view's own record is put back after.
    void DrawShownBody(ICanvas* pCanvas, const POINT& p, int32_t lFlags, COutlineMaker* pOutline)
    {
        const SViewFrame saved = m_Frame;
        m_Frame = ShownFrame();
        DrawBody(pCanvas, p, lFlags, pOutline);
        m_Frame = saved;
    }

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
