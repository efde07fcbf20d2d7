// The loading window (85): while a level is loaded it covers the screen with a tip of the tech
// table and five figures of the level's typical monster appearing one by one; once all five
// stand, a blinking mouse invites the click, Esc, Enter or Space that starts the intro.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "ui/Desktop.h"
#include "ui/MainWnd.h"

class CMonsterPreView;
class IBitmap;
class XHtmlView;

class CWndLoading : public XMainWnd {
public:
    static constexpr int CHILD_INVITE = 0;
    static constexpr int CHILD_MOUSE = 1;
    static constexpr int TIMER_TICK = 0;   // world axis
    static constexpr int TIMER_BLINK = 1;  // interface axis
    static constexpr int TICK_MIN_MS = 100;
    static constexpr int TICK_MAX_MS = 200;
    static constexpr int32_t FIGURES = 5;
    static constexpr int BLINK_MS = 500;

    // From the window script's node of nWndId, hidden. False when a mouse picture or a child the
    // window uses is missing.
    bool Create(int nWndId);

    // The scene's phase: shown while the level is loaded, hidden in every other phase.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    int OnEscapeKey() override;
    int OnEnterKey() override;
    int OnSpaceKey() override;
    // The whole screen takes the mouse: a click meant for it never reaches the map.
    int IsTransparentAt(int x, int y) override;
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    void OnShow(bool bShow) override;
    void OnTimer(int nTimerId) override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;

    // The intro starts once every figure stands; false before, or outside the loaded phase.
    bool Continue();

    int32_t GetTicks() const { return m_lTicks; }
    CMonsterPreView* GetPreview() const { return m_pPreview; }
    XHtmlView* GetView() const { return m_pView; }
    // Where figure i (1..FIGURES) stands; figure 1 comes first.
    static POINT FigurePoint(int32_t i);

protected:
    ~CWndLoading() override;

private:
    void StartShow();
    void ReleasePreview();
    void RemoveTimers();

    XControlBase* m_pInvite = nullptr;
    XControlBase* m_pMouse = nullptr;
    XHtmlView* m_pView = nullptr;
    IBitmap* m_pMousePic[2] = {};
    bool m_bMousePic2 = false;
    CMonsterPreView* m_pPreview = nullptr;
    int32_t m_lTicks = 0;
    CTimer m_TickTimer{&g_pTimeAxis, this, TIMER_TICK};
    CTimer m_BlinkTimer{&XDesktop::CurrentTimeAxis, this, TIMER_BLINK};
};
