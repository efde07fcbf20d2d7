// The top-level window every game window derives from. It sits directly on the desktop, hands
// the mouse on to the right control inside, passes keys to its focused child, hides on Esc when
// it has the escape style, and can slide in or out along one axis on the UI time axis.
#pragma once
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"

class IResNode;

class XMainWnd : public XControlBase, public ITimerHandler {
public:
    // Slide timers on the UI time axis, numbered per window.
    static constexpr int TIMER_SLIDE_IN = 1001;
    static constexpr int TIMER_SLIDE_OUT = 1002;
    static constexpr int SLIDE_PERIOD_MS = 25;

    // Movable until the window script says otherwise.
    XMainWnd();

    // After showing, the window takes the hover when nothing of it lies under the cursor.
    int Show(bool bShow) override;
    void Enable(bool bEnable) override;
    XCtrlType GetType() override { return XCtrlType::Window; }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    // The focused child's answer, or -1 without one.
    int OnKeyDown(int nKey, int nMods) override;
    int OnKeyUp(int nKey, int nMods) override;
    int OnChar(int nChar) override;
    void OnActivate(bool bActive) override;
    void Release() override;

    virtual int IsEscapeClose();
    virtual void OnEscape();
    // A window already on the desktop keeps its place.
    virtual void AttachToDesktop();
    virtual void OnSlowShowOver();
    // Told once the window is hidden.
    virtual void OnSlowHideOver();

    // The step's sign is turned toward the target. Starting a slide stops the other one.
    void SlowShowX(int nStartX, int nTargetX, int nStep);
    void SlowShowY(int nStartY, int nTargetY, int nStep);
    // The window stays visible while it moves, and hides on arrival.
    void SlowHideX(int nTargetX, int nStep);
    void SlowHideY(int nTargetY, int nStep);

    void OnTimer(int nTimerId) override;

    // The window script's "window" entry, before the common keys: movable, and aligned while
    // its alignment is still none, so it stays where it is.
    static void BeforeScriptKeys(XControlBase* pCtrl, IResNode* pNode);

    int GetSlideDistance() const { return m_nSlideDistance; }
    int GetSlideStep() const { return m_nSlideStep; }

protected:
    ~XMainWnd() override;

private:
    // The control that gets a mouse message routed to this window, or null for the window's own.
    XControlBase* MouseTarget(bool bNeedEnabled);
    void StartSlide(int nTimerId, int nDistance, int nStep, int nAxis, const char* szLabel);
    void StopSlides();
    CTimer& SlideTimer(int nTimerId) { return nTimerId == TIMER_SLIDE_IN ? m_SlideInTimer : m_SlideOutTimer; }

    int m_nSlideDistance = 0;
    int m_nSlideStep = 0;
    int m_nSlideAxis = 0;  // 0 horizontal, 1 vertical
    // The axis may still hold a slide as the window goes, and must never call it then; the
    // desktop may be gone already, and none is made to stop them.
    CTimer m_SlideInTimer{&XDesktop::CurrentTimeAxis, this, TIMER_SLIDE_IN};
    CTimer m_SlideOutTimer{&XDesktop::CurrentTimeAxis, this, TIMER_SLIDE_OUT};
};
