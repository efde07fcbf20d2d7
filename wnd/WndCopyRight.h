// The splash (window 86): the start-up pictures CopyRight\CopyRight0.jpg, 1, ... one after the
// other, each fading in, standing and fading out, then the game starts. The fades run on the
// world axis, so they stand while the game window has no focus. A key or a click skips to the
// next picture.
#pragma once
#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "ui/MainWnd.h"

class IBitmap;

class CWndCopyRight : public XMainWnd {
public:
    static constexpr int TIMER_FADE_IN = 0;
    static constexpr int TIMER_HOLD = 1;
    static constexpr int TIMER_FADE_OUT = 2;
    static constexpr int FADE_MS = 5;
    static constexpr int HOLD_MS = 2000;
    static constexpr int FADE_IN_STEP = 4;
    static constexpr int FADE_OUT_STEP = 8;
    static constexpr int ALPHA_FULL = 256;

    // From the window script's node of nWndId; hidden afterwards.
    bool Create(int nWndId);

    // 256 waits for the next frame, which shows the first picture.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // The whole screen takes the mouse: a press anywhere skips the picture.
    int IsTransparentAt(int, int) override { return 0; }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnEscapeKey() override { return Skip(); }
    int OnEnterKey() override { return Skip(); }
    int OnSpaceKey() override { return Skip(); }
    void OnShow(bool bShow) override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void OnTimer(int nTimerId) override;

    int GetAlpha() const { return m_nAlpha; }
    // The number of the picture that comes next.
    int GetNextPicture() const { return m_nNext; }
    IBitmap* GetPicture() const { return m_pPicture; }

    // What the last picture's end calls; tests may watch it. Answers the previous one.
    using PFN_StartGame = bool (*)();
    static PFN_StartGame SetStartGame(PFN_StartGame pfnStart);

protected:
    ~CWndCopyRight() override;

private:
    int Skip();
    void NextPicture();
    void StopWaitingForFrame();

    int m_nNext = 0;
    IBitmap* m_pPicture = nullptr;  // the image cache's
    int m_nAlpha = 0;
    bool m_bWaitingForFrame = false;
    CTimerRange m_Timers{&g_pTimeAxis, this, TIMER_FADE_IN, TIMER_FADE_OUT};
};
