// Animated map decoration: one sprite on a tile stepping through its frames on a world-axis
// timer, optionally vanishing for a pause after each cycle (flickering fires, sparkles). The
// sprite is held only while the item is in the viewport.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/ResMapItem.h"
#include "engine/CallbackObj.h"

class CAni;

class CAniObjDiscrete : public CResMapItem<CAni>, public ITimerHandler {
public:
    // Timer 0 steps the frames, timer 1 ends the pause; never both at once.
    static constexpr int TIMER_FRAME = 0;
    static constexpr int TIMER_PAUSE = 1;

    CAniObjDiscrete();
    ~CAniObjDiscrete() override;

    int32_t GetCID() override { return CID_ANI_OBJ; }
    void InitRes() override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    int32_t GetFrameCount() override;
    IBitmap* GetFrame(int32_t lIndex) override;
    void GetFrameOffset(int32_t lIndex, int32_t& lX, int32_t& lY) override;
    bool OnEnterViewport(bool bEnter) override;
    RECT& GetRect(RECT& rcOut) override;

    // Drops the sprite and leaves the map and the time axis.
    void ReleaseRes() override;
    // Takes the frame count with the sprite.
    CAni* LoadRes() override;
    virtual void AddToTimeAxis();
    virtual void RemoveFromTimeAxis();

    void OnTimer(int nTimerId) override;

    int32_t GetCurFrame() const { return m_byCurFrame; }
    bool IsPausing() const { return m_bPausing != FALSE; }
    const CAni* GetAni() const { return m_Res.Get(); }

protected:
    CAniObjDiscrete(Getter pfnGet, int32_t lKeyBase);

    int32_t m_lDelay;
    int32_t m_lLoopTime;  // pause after each cycle; 0 or less: none
    uint8_t m_byFrameCount;
    uint8_t m_byCurFrame;
    BOOL m_bPausing;

private:
    CTimer m_FrameTimer{&g_pTimeAxis, this, TIMER_FRAME};
    CTimer m_PauseTimer{&g_pTimeAxis, this, TIMER_PAUSE};
};

// The same object over the UI animation files.
class CAniObjDiscreteUI : public CAniObjDiscrete {
public:
    // The UI animation, given back under its own key.
    CAniObjDiscreteUI();

    int32_t GetCID() override { return CID_ANI_UI; }
};
