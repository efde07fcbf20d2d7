// The tip bar (window 65): one tip text in a band that slides up from the bottom of the screen.
// A timed tip, set for some seconds, stands over the fixed tip the stories set until they clear
// it. A fixed tip given with a listener starts to blink 1500 ms later, stops clicks on the
// battle map while it shows, and from then tells the listener of each click on the bar, Enter or
// Space. Every timer runs on the interface's axis, which keeps going while the world is paused.
#pragma once
#include <cstdint>

#include "common/Timer.h"
#include "scene/SceneWndHost.h"
#include "ui/Desktop.h"
#include "ui/MainWnd.h"

class IBitmap;
class XHtmlView;

class CWndInfo : public XMainWnd {
public:
    static constexpr int CHILD_MOUSE = 1;
    static constexpr int TIMER_TIP = 0;
    static constexpr int TIMER_HIGHLIGHT = 1;
    static constexpr int TIMER_BLINK = 2;
    static constexpr int HIGHLIGHT_MS = 1500;
    static constexpr int BLINK_MS = 500;
    static constexpr int SHOW_STEP = 20;
    static constexpr int HIDE_STEP = 10;

    // From the window script's node of nWndId, below the screen and hidden. False when a mouse
    // picture or a child the bar uses is missing.
    bool Create(int nWndId);

    // The timed tip; it runs out after that many seconds (0: it stays until cleared).
    void SetTipID(int32_t lTipId, int32_t lSeconds);
    // The bar goes down when nothing is left to show.
    void ClearTipID();
    void SetFixedTip(int32_t lTipId, ITipClickListener* pListener);
    void ClearFixedTip();
    // Pixels between the bar and the screen's bottom, from the next tip shown.
    void SetBottomOffset(int32_t lPixels) { m_lBottomOffset = lPixels; }
    // While the fixed tip blinks, its listener hears its id; 1 when it did.
    int Click();

    int32_t GetTipID() const { return m_lTipId; }
    int32_t GetFixedTip() const { return m_lFixedTip; }
    ITipClickListener* GetFixedListener() const { return m_pFixedListener; }
    int32_t GetBottomOffset() const { return m_lBottomOffset; }
    // The timed tip, else the fixed one; 0 for none.
    int32_t GetCurTip() const { return m_lTipId ? m_lTipId : m_lFixedTip; }
    bool IsBlinking() const { return m_bBlinking; }
    XHtmlView* GetView() const { return m_pView; }

    // The blinking left mouse button of the bar and the loading window, from the picture
    // cache; false when either is missing.
    static bool LoadMousePictures(XControlBase* pOwner, IBitmap* pPictures[2]);

    int OnEnterKey() override { return Click(); }
    int OnSpaceKey() override { return Click(); }
    // The whole band takes the mouse; a left click on it is the tip's click.
    int IsTransparentAt(int x, int y) override;
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    void OnTimer(int nTimerId) override;

protected:
    ~CWndInfo() override = default;

private:
    // The tip to show, set in the view and the bar on its way up; false with none.
    bool ShowCurTip();
    // The mouse hidden, no blink and no click waiting.
    void StopHighlight();
    void SlideDown();

    XControlBase* m_pMouse = nullptr;
    XHtmlView* m_pView = nullptr;
    IBitmap* m_pMousePic[2] = {};
    bool m_bMousePic2 = false;
    int32_t m_lTipId = 0;
    int32_t m_lFixedTip = 0;
    ITipClickListener* m_pFixedListener = nullptr;
    int32_t m_lBottomOffset = 0;
    bool m_bBlinking = false;
    CTimer m_TipTimer{&XDesktop::CurrentTimeAxis, this, TIMER_TIP};
    CTimer m_HighlightTimer{&XDesktop::CurrentTimeAxis, this, TIMER_HIGHLIGHT};
    CTimer m_BlinkTimer{&XDesktop::CurrentTimeAxis, this, TIMER_BLINK};
};
