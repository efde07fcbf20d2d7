// The UI desktop: the root of every window, the keeper of what spans controls (active window,
// focus, capture, hover, drag start, cursors, the screen canvas, the UI time axis, the default
// fonts) and the one entry of window messages into the interface: mouse by capture and hit
// testing, keys by the active window and the key table, paint, and the deferred destroys.
#pragma once
#include <cstdint>
#include <vector>

#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "ui/ControlBase.h"

class ICanvas;
class ITimeAxis;
class ITTFont;
class XCursor;
class XToolTip;

// The desktop's one listener for window visibility.
class IXShowListener {
public:
    // 0 refuses the change.
    virtual int CanShow(int nId, bool bShow) = 0;
    // Told after a window was shown or hidden.
    virtual void OnWndShown(int nId, bool bShow) = 0;

protected:
    ~IXShowListener() = default;
};

struct XKeyBinding {
    int nKey;
    int nMods;
    XControlBase* pWnd;
};

class XDesktop : public XControlBase, public ITimerHandler {
public:
    static constexpr int TIME_UPDATE_TIMER = 0;

    // Made on first use, never destroyed while the program runs.
    static XDesktop* Get();
    // The desktop if one was made, else null; never makes one.
    static XDesktop* Current() { return s_pDesktop; }
    // The desktop's axis if a desktop was made, else null; never makes one. For the timers of
    // windows, which may go after the desktop.
    static ITimeAxis* CurrentTimeAxis() { return s_pDesktop ? s_pDesktop->m_pTimeAxis : nullptr; }

    void Destroy() override;
    // Only windows that are not attached yet: a window keeps its place once attached.
    void AddChild(XControlBase* pWnd) override;
    void RemoveChild(XControlBase* pWnd) override;
    XCtrlType GetType() override { return XCtrlType::Desktop; }
    // Windows from the last to the first; a shown OpBreak window takes every point.
    XControlBase* ChildFromPoint(int x, int y, int nFlags) override;
    // A click on empty desktop deactivates the active window and drops the focus; it is never
    // consumed, so it goes on to the map.
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y) override;
    // The windows, then the shared tooltip above them all; the screen's clip is given back
    // whole, so what draws after them is not cut.
    void Paint(ICanvas* pCanvas) override;
    // Only a background image is drawn: without one the map shows through.
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    // The entry of every window message: destroys what was posted for later, then routes the
    // message. 0 consumed, -1 not (the caller passes it on to the map).
    int OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // Destroys the tooltip, releases the cursors and deletes the desktop.
    void Release() override;
    // The last visible and enabled window, or null.
    XControlBase* GetTopWnd();

    // The one-second timer: the windows' OnTimeUpdate, then the hover control's mouse move.
    void OnTimer(int nTimerId) override;
    void BeginTimeUpdate();
    // A mouse move without buttons at the cursor.
    void UpdateHover();

    void SetHwnd(HWND hWnd) { m_hWnd = hWnd; }
    HWND GetHwnd() const { return m_hWnd; }
    void SetCanvas(ICanvas* pCanvas) { m_pCanvas = pCanvas; }
    // The timer of the windows moves along to the new axis.
    void SetTimeAxis(ITimeAxis* pAxis);
    void SetDefaultFont(ITTFont* pFont) { m_pDefaultFont = pFont; }
    // The outline font of buttons and skinned windows.
    void SetButtonFont(ITTFont* pFont) { m_pButtonFont = pFont; }
    // Added to the position of every mouse message (full screen centres the game).
    void SetOrigin(int x, int y) { m_ptOrigin = POINT{x, y}; }
    POINT GetOrigin() const { return m_ptOrigin; }
    // The desktop rectangle becomes (0, 0, w, h) and every window is kept on the screen.
    void SetScreenSize(int nWidth, int nHeight);

    void SetShowListener(IXShowListener* pListener) { m_pShowListener = pListener; }
    // 1 without a listener.
    int CanShow(int nId, bool bShow);
    void NotifyShow(int nId, bool bShow);

    // Each setter answers the previous control. Focus and capture store the pointer only:
    // the controls keep their focus chains themselves.
    XControlBase* SetFocus(XControlBase* pCtrl);
    XControlBase* SetCapture(XControlBase* pCtrl);
    // Tells the old hover control it is left and the new one it is entered.
    XControlBase* SetHover(XControlBase* pCtrl);
    // Null while the mouse is over no control, the bare desktop included, so the map hover runs.
    XControlBase* GetHoverCtrl() const { return m_pHover == this ? nullptr : m_pHover; }
    // Told with the control the mouse enters or leaves.
    signal1<XControlBase*> m_sigHoverEnter;
    signal1<XControlBase*> m_sigHoverLeave;
    // Anything but a window (or none) is ignored.
    XControlBase* SetActiveWnd(XControlBase* pWnd);

    // The desktop owns the cursors it is given.
    void SetCursors(std::vector<XCursor*> cursors);
    // An index outside the cursors is ignored; the previous index is answered. With the soft
    // cursor off, the system pointer follows.
    int SetCursorIndex(int nIndex);
    int GetCursorIndex() const { return m_nCursorIndex; }
    // Cursor 0 for an index outside the cursors; null while there are none.
    XCursor* GetCursor(int nIndex) const;
    // Switches the cursor keeping the pointing position; the previous index is answered.
    int SwitchCursor(int nIndex);
    void SetSoftCursor(int bSoft);
    int GetSoftCursor() const;

    // The shared tooltip, owned by the desktop.
    XToolTip* SetToolTip(XToolTip* pToolTip);
    XToolTip* GetToolTip() const { return m_pToolTip; }
    IBitmap* SetScrollBarImage(IBitmap* pImage);
    IBitmap* GetScrollBarImage() const { return m_pScrollBarImage; }

    // The deferred queue, run at the desktop's next message: a WM_NULL entry destroys its
    // control, any other message goes to the control's OnMessage. A control queued already with
    // the message is not queued again, and a control that dies leaves the queue.
    void PostMessage(UINT uMsg, XControlBase* pCtrl, intptr_t nParam);
    void RunDeferred();
    bool IsQueued(const XControlBase* pCtrl) const;

    // The first binding of (key, mods) calls its window's OnHotKey, visible or not: 0 then, else -1.
    int DispatchHotKey(int nKey, int nMods);

    // A dying control must not be reached through the desktop again.
    void OnControlGone(XControlBase* pCtrl);

protected:
    XDesktop();
    ~XDesktop() override;

private:
    // The controls read and write the shared state through their own operations.
    friend class XControlBase;

    int RouteMouse(UINT uMsg, WPARAM wParam, LPARAM lParam);
    int RouteMouseMove(int nButtons, int nMods, int x, int y);
    int RouteKey(UINT uMsg, WPARAM wParam);
    int OnEscape();
    // The window or control the mouse buttons go to without a capture.
    XControlBase* HoverOwnerWnd() const;

    struct SDeferred {
        UINT uMsg;
        XControlBase* pCtrl;
        intptr_t nParam;
    };

    static inline XDesktop* s_pDesktop = nullptr;

    HWND m_hWnd = nullptr;
    ICanvas* m_pCanvas = nullptr;
    ITimeAxis* m_pTimeAxis = nullptr;
    ITTFont* m_pDefaultFont = nullptr;
    ITTFont* m_pButtonFont = nullptr;
    IXShowListener* m_pShowListener = nullptr;
    std::vector<XCursor*> m_Cursors;
    int m_nCursorIndex = 0;
    XToolTip* m_pToolTip = nullptr;
    IBitmap* m_pScrollBarImage = nullptr;
    POINT m_ptDragStart{-1, -1};
    RECT m_rcDrag{};
    XControlBase* m_pActive = nullptr;
    XControlBase* m_pFocus = nullptr;
    XControlBase* m_pCapture = nullptr;
    XControlBase* m_pHover = nullptr;
    std::vector<XKeyBinding> m_Keys;
    std::vector<SDeferred> m_Deferred;
    POINT m_ptOrigin{0, 0};
    // Last, so it stops while the axis it names is still held.
    CTimer m_UpdateTimer{&m_pTimeAxis, this, TIME_UPDATE_TIMER};
};
