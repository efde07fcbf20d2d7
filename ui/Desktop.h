// The UI desktop: the root of every window and the keeper of what spans controls (active
// window, focus, capture, hover, drag start, cursors, the screen canvas, the UI time axis, the
// default fonts). For now it holds that state and the deferred-destroy queue; the routing of
// window messages comes with the window system set-up.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/ControlBase.h"

class ICanvas;
class ITimeAxis;
class ITTFont;
class XCursor;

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

class XDesktop : public XControlBase {
public:
    // Made on first use, never destroyed while the program runs.
    static XDesktop* Get();
    // The desktop if one was made, else null; never makes one.
    static XDesktop* Current() { return s_pDesktop; }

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
    // The windows, then the screen's clip given back whole, so what draws after them is not cut.
    void Paint(ICanvas* pCanvas) override;
    // Only a background image is drawn: without one the map shows through.
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    // Destroys what was posted for later, then answers -1.
    int OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Release() override;

    void SetHwnd(HWND hWnd) { m_hWnd = hWnd; }
    HWND GetHwnd() const { return m_hWnd; }
    void SetCanvas(ICanvas* pCanvas) { m_pCanvas = pCanvas; }
    void SetTimeAxis(ITimeAxis* pAxis) { m_pTimeAxis = pAxis; }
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
    // Anything but a window (or none) is ignored.
    XControlBase* SetActiveWnd(XControlBase* pWnd);

    // The desktop owns the cursors it is given.
    void SetCursors(std::vector<XCursor*> cursors);
    // An index outside the cursors is ignored; the previous index is answered.
    int SetCursorIndex(int nIndex);
    int GetCursorIndex() const { return m_nCursorIndex; }
    // Cursor 0 for an index outside the cursors; null while there are none.
    XCursor* GetCursor(int nIndex) const;
    void SetSoftCursor(int bSoft) { m_bSoftCursor = bSoft; }
    int GetSoftCursor() const { return m_bSoftCursor; }

    // The deferred queue: the entry's control is destroyed at the desktop's next message. A
    // control queued already is not queued again, and a control that dies leaves the queue.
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
    int m_bSoftCursor = 0;
    POINT m_ptDragStart{-1, -1};
    RECT m_rcDrag{};
    XControlBase* m_pActive = nullptr;
    XControlBase* m_pFocus = nullptr;
    XControlBase* m_pCapture = nullptr;
    XControlBase* m_pHover = nullptr;
    std::vector<XKeyBinding> m_Keys;
    std::vector<SDeferred> m_Deferred;
    POINT m_ptOrigin{0, 0};
};
