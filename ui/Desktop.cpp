/*
 * Routes window messages to the controls of the interface and keeps the pointers that span them.
 * Each message first runs the deferred queue; then mouse messages go to the capture or, failing
 * that, to what the hit test finds under the mouse, and keys go through hot keys, Esc and the
 * active window. The answer 0 means consumed and -1 lets the caller pass the message on. Focus,
 * capture, hover and active window are bare pointers that handlers may change or clear at almost
 * any call, so they are read again after a handler ran, and OnControlGone has to be told of a
 * dying control. Windows later in the child list are hit first.
 */
#include "ui/Desktop.h"

#include <algorithm>
#include <utility>

#include "common/FreeList.h"
#include "engine/Canvas.h"
#include "engine/TimeAxis.h"
#include "platform/win/WinApi.h"
#include "ui/Cursor.h"
#include "ui/MainWnd.h"
#include "ui/ToolTip.h"

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr int TIME_UPDATE_MS = 1000;
// The wParam of this message is the cursor index given to SwitchCursor.
constexpr UINT WM_SETCURSORTYPE = WM_USER + 153;
constexpr int KEY_ESCAPE = 27;

bool IsKeyHeld(int nVirtKey)
{
    // The high bit tells whether the key is down; the low bit is only the toggle state. Key
    // messages carry no modifiers, and mouse messages carry Shift and Ctrl but not Alt, hence the
    // question.
    return (GetKeyState(nVirtKey) & 0x8000) != 0;
}

// Held buttons as the mouse messages' wParam gives them.
int HeldButtons(WPARAM wParam)
{
    int nButtons = 0;
    if (wParam & MK_LBUTTON)
        nButtons |= MOUSE_LEFT;
    if (wParam & MK_RBUTTON)
        nButtons |= MOUSE_RIGHT;
    if (wParam & MK_MBUTTON)
        nButtons |= MOUSE_MIDDLE;
    return nButtons;
}

bool Contains(XControlBase* pCtrl, int x, int y)
{
    RECT rc;
    pCtrl->GetRect(&rc);
    // PtInRect leaves out the right and bottom edges: in a rectangle from (0, 0) to (10, 10), the
    // point (9, 9) is inside and (10, 10) is not.
    return PtInRect(&rc, POINT{x, y}) != FALSE;
}

}  // namespace

XDesktop* XDesktop::Get()
{
    if (!s_pDesktop)
        s_pDesktop = new XDesktop;
    return s_pDesktop;
}

XDesktop::XDesktop()
{
    m_rcRect = RECT{0, 0, SCREEN_W, SCREEN_H};
}

XDesktop::~XDesktop()
{
    for (XCursor* pCursor : m_Cursors)
        delete pCursor;
    // Current() answers null from here on, which the cursors and window timers rely on when they
    // outlive the desktop.
    if (s_pDesktop == this)
        s_pDesktop = nullptr;
}

void XDesktop::Destroy()
{
    // Cleared before the windows go: with no active window, RemoveChild does not pass activation
    // on to the next window each time one is destroyed.
    m_pFocus = nullptr;
    m_pCapture = nullptr;
    m_pActive = nullptr;
    while (!m_Children.empty()) {
        XControlBase* pWnd = m_Children.front();
        pWnd->Destroy();
        // A window that did not detach itself is taken out here, or the loop would never end. Only
        // the pointer is compared, since the window may already be deleted.
        if (!m_Children.empty() && m_Children.front() == pWnd)
            m_Children.erase(m_Children.begin());
    }
    Release();
}

void XDesktop::Release()
{
    if (XToolTip* pToolTip = std::exchange(m_pToolTip, nullptr))
        pToolTip->Destroy();
    // The carried picture may be one of the cursors' own, which go now.
    XCursor::ForgetItemPicture();
    // The member list is emptied before the cursors are released, so the destructor finds nothing
    // to delete a second time. Their last repaint marks still reach the canvas, because the
    // desktop pointer is cleared only in that destructor.
    const std::vector<XCursor*> cursors = std::move(m_Cursors);
    m_Cursors.clear();
    for (XCursor* pCursor : cursors)
        pCursor->Release();
    m_sigClick.disconnect_all();
    delete this;
}

XControlBase* XDesktop::GetTopWnd()
{
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->IsEnabled())
            return *it;
    return nullptr;
}

void XDesktop::AddChild(XControlBase* pWnd)
{
    if (!pWnd || pWnd->GetType() != XCtrlType::Window || GetChildIndex(pWnd) >= 0)
        return;
    m_Children.push_back(pWnd);
    pWnd->SetParent(this);
}

void XDesktop::RemoveChild(XControlBase* pWnd)
{
    auto it = std::find(m_Children.begin(), m_Children.end(), pWnd);
    if (!pWnd || it == m_Children.end())
        return;
    // Taken out of the list first, so the window chosen below as the next active one cannot be the
    // one leaving.
    m_Children.erase(it);
    // A window that already has another parent keeps it.
    if (pWnd->GetParent() == this)
        pWnd->SetParent(nullptr);
    if (m_pCapture == pWnd)
        m_pCapture = nullptr;
    // SetHover calls OnMouseLeave on the window, so it must still be alive when it is removed.
    if (m_pHover == pWnd)
        SetHover(this);
    if (m_pActive == pWnd)
        SetActiveWnd(m_Children.empty() ? nullptr : m_Children.back());
}

XControlBase* XDesktop::ChildFromPoint(int x, int y, int nFlags)
{
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) {
        XControlBase* pWnd = *it;
        if ((nFlags & HIT_VISIBLE) && !pWnd->IsVisible())
            continue;
        if ((nFlags & HIT_ENABLED) && !pWnd->IsEnabled())
            continue;
        // Tested before the rectangle, so a shown window of this kind stops the search even for
        // points outside it; with HIT_ENABLED a disabled one was skipped above.
        if (pWnd->IsVisible() && pWnd->IsOpBreak())
            return pWnd;
        RECT rc;
        pWnd->GetRect(&rc);
        if (!PtInRect(&rc, POINT{x, y}))
            continue;
        // A transparent spot lets the point fall through to the window below, unless one of this
        // window's own children is there.
        if (!pWnd->IsTransparentAt(x, y) || pWnd->ChildFromPoint(x, y, nFlags))
            return pWnd;
    }
    return nullptr;
}

int XDesktop::OnMouseDown(int, int, int, int)
{
    SetActiveWnd(nullptr);
    SetFocus(nullptr);
    return -1;
}

int XDesktop::OnMouseUp(int, int, int, int)
{
    return -1;
}

int XDesktop::OnMouseMove(int, int, int, int)
{
    return -1;
}

int XDesktop::OnMouseWheel(int, int, int16_t, int, int)
{
    return -1;
}

void XDesktop::Paint(ICanvas* pCanvas)
{
    XControlBase::Paint(pCanvas);
    if (m_pToolTip && m_pToolTip->IsVisible())
        m_pToolTip->Paint(pCanvas);
    if (pCanvas)
        pCanvas->SetClipRect(nullptr);
}

void XDesktop::DrawBackground(ICanvas* pCanvas, const RECT&)
{
    if (!m_pBackImage || m_nAlpha <= 0)
        return;
    m_pBackImage->Draw(pCanvas, m_rcRect.left, m_rcRect.top, PrepareBackImage());
}

int XDesktop::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Runs before any routing, so a control queued for destruction is gone before this message
    // could reach it.
    RunDeferred();
    if (uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSEWHEEL)
        return RouteMouse(uMsg, wParam, lParam);
    if (uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST)
        return RouteKey(uMsg, wParam);
    if (uMsg == WM_PAINT) {
        Paint(m_pCanvas);
        return 0;
    }
    if (uMsg == WM_SETCURSORTYPE)
        SwitchCursor(static_cast<int>(wParam));
    // The desktop answers no other message.
    return -1;
}

XControlBase* XDesktop::HoverOwnerWnd() const
{
    return m_pHover ? m_pHover->GetOwnerWnd() : nullptr;
}

int XDesktop::RouteMouse(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Signed: a drag may leave the window to the left or above.
    const int x = GET_X_LPARAM(lParam) + m_ptOrigin.x;
    const int y = GET_Y_LPARAM(lParam) + m_ptOrigin.y;
    int nMods = 0;
    if (wParam & MK_SHIFT)
        nMods |= MOD_SHIFT;
    if (wParam & MK_CONTROL)
        nMods |= MOD_CTRL;
    if (IsKeyHeld(VK_MENU))
        nMods |= MOD_ALT;

    switch (uMsg) {
    case WM_MOUSEMOVE:
        // The cursor moves first, so handlers and the tooltip that ask for its position during the
        // move get the new one.
        if (XCursor* pCursor = GetCurCursor())
            pCursor->SetPos(x, y);
        return RouteMouseMove(HeldButtons(wParam), nMods, x, y);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const int nButton = uMsg == WM_LBUTTONDOWN ? MOUSE_LEFT : uMsg == WM_RBUTTONDOWN ? MOUSE_RIGHT : MOUSE_MIDDLE;
        if (m_pCapture)
            return m_pCapture->OnMouseDown(nButton, nMods, x, y);
        // A press acts on what is under it now: a window may have come or gone under a resting
        // mouse since its last move, and a press on nothing takes the keys from every window.
        RouteMouseMove(0, nMods, x, y);
        // Asked again because the enter and leave handlers run by the move above may have set a
        // capture.
        if (m_pCapture)
            return m_pCapture->OnMouseDown(nButton, nMods, x, y);
        if (XControlBase* pWnd = HoverOwnerWnd())
            return pWnd->OnMouseDown(nButton, nMods, x, y);
        return OnMouseDown(nButton, nMods, x, y);
    }
    case WM_LBUTTONUP: {
        if (m_pCapture) {
            // Releasing outside the captured control gives no click, so a press can be cancelled
            // by dragging off; OnMouseUp still follows either way.
            if (Contains(m_pCapture, x, y))
                m_pCapture->m_sigClick.emit();
            // The handlers may have let the capture go, or destroyed its control.
            if (!m_pCapture)
                return -1;
            return m_pCapture->OnMouseUp(MOUSE_LEFT, nMods, x, y);
        }
        // A release without capture still clicks the control under the mouse.
        if (XControlBase* pWnd = HoverOwnerWnd()) {
            if (Contains(m_pHover, x, y))
                m_pHover->m_sigClick.emit();
            // A handler may have destroyed the window.
            if (GetChildIndex(pWnd) < 0)
                return -1;
            return pWnd->OnMouseUp(MOUSE_LEFT, nMods, x, y);
        }
        m_sigClick.emit();
        return OnMouseUp(MOUSE_LEFT, nMods, x, y);
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const int nButton = uMsg == WM_RBUTTONUP ? MOUSE_RIGHT : MOUSE_MIDDLE;
        if (m_pCapture)
            return m_pCapture->OnMouseUp(nButton, nMods, x, y);
        if (XControlBase* pWnd = HoverOwnerWnd())
            return pWnd->OnMouseUp(nButton, nMods, x, y);
        return OnMouseUp(nButton, nMods, x, y);
    }
    case WM_MOUSEWHEEL: {
        // The wheel message carries screen coordinates where the other mouse messages carry client
        // ones, so only this case converts. With the client area's corner at (200, 100) on the
        // screen, (500, 300) becomes (300, 200).
        POINT pt{x, y};
        ScreenToClient(m_hWnd, &pt);
        const int nButtons = HeldButtons(LOWORD(wParam));
        // The cast to short keeps the direction: a high word of 0xFF88 is -120 and gives -1 notch,
        // while 240 gives 2.
        const auto nDelta = static_cast<int16_t>(static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA);
        if (m_pCapture)
            return m_pCapture->OnMouseWheel(nButtons, nMods, nDelta, pt.x, pt.y);
        // The control under the mouse itself, not its window.
        if (m_pHover && m_pHover != this)
            return m_pHover->OnMouseWheel(nButtons, nMods, nDelta, pt.x, pt.y);
        return OnMouseWheel(nButtons, nMods, nDelta, pt.x, pt.y);
    }
    default:
        // Double clicks.
        return -1;
    }
}

int XDesktop::RouteMouseMove(int nButtons, int nMods, int x, int y)
{
    // While a capture is set the hover stays as it was, and no enter or leave is sent.
    if (m_pCapture)
        return m_pCapture->OnMouseMove(nButtons, nMods, x, y);
    if (XControlBase* pHit = DeepChildFromPoint(x, y, HIT_VISIBLE)) {
        SetHover(pHit);
        if (XControlBase* pWnd = pHit->GetOwnerWnd())
            return pWnd->OnMouseMove(nButtons, nMods, x, y);
    }
    // Reached with no hit, or with a hit that belongs to no window; in both cases the hover ends
    // as null and the desktop's own handler answers.
    SetHover(nullptr);
    return OnMouseMove(nButtons, nMods, x, y);
}

void XDesktop::UpdateHover()
{
    POINT pt{0, 0};
    // The cursor's position already includes the origin, because RouteMouse added it before
    // SetPos, so it must not be added again. Without a cursor the point is (0, 0).
    if (XCursor* pCursor = GetCurCursor())
        pCursor->GetPos(&pt);
    RouteMouseMove(0, 0, pt.x, pt.y);
}

namespace {

// A window closed by Esc decides how it goes; a plain control only hides.
void EscapeWindow(XControlBase* pWnd)
{
    if (auto* pMainWnd = dynamic_cast<XMainWnd*>(pWnd))
        pMainWnd->OnEscape();
    else
        pWnd->Show(false);
}

}  // namespace

int XDesktop::OnEscape()
{
    // The active window is tried before the child order, even when another window lies above it.
    // One call closes at most one window, and -1 leaves the key to the active window's OnKeyDown.
    XControlBase* pActive = m_pActive ? m_pActive->GetOwnerWnd() : nullptr;
    if (pActive && (pActive->GetStyle() & XS_ESCAPE) && pActive->IsVisible()) {
        EscapeWindow(pActive);
        SetActiveWnd(nullptr);
        return 0;
    }
    const std::vector<XControlBase*> windows = m_Children;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->IsVisible() && ((*it)->GetStyle() & XS_ESCAPE)) {
            EscapeWindow(*it);
            return 0;
        }
    }
    return -1;
}

int XDesktop::RouteKey(UINT uMsg, WPARAM wParam)
{
    int nMods = 0;
    if (IsKeyHeld(VK_SHIFT))
        nMods |= MOD_SHIFT;
    if (IsKeyHeld(VK_CONTROL))
        nMods |= MOD_CTRL;
    if (IsKeyHeld(VK_MENU))
        nMods |= MOD_ALT;
    const int nKey = static_cast<int>(wParam);

    switch (uMsg) {
    case WM_KEYDOWN:
    // Windows sends this instead of WM_KEYDOWN while Alt is held, so both must be handled for hot
    // keys with Alt to work.
    case WM_SYSKEYDOWN:
        // An edit takes its keys before the hot keys do.
        if (!(m_pFocus && m_pFocus->GetType() == XCtrlType::Edit) && DispatchHotKey(nKey, nMods) == 0)
            return 0;
        if (nKey == KEY_ESCAPE && nMods == 0 && OnEscape() == 0)
            return 0;
        if (m_pActive) {
            if (m_pActive->OnKeyDown(nKey, nMods) == 0)
                return 0;
            // For a focused edit this is the first look at the hot keys, made only after the
            // active window refused the key; in other cases the lookup above already found none.
            if (DispatchHotKey(nKey, nMods) == 0)
                return 0;
        }
        return XControlBase::OnKeyDown(nKey, nMods);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return m_pActive ? m_pActive->OnKeyUp(nKey, nMods) : XControlBase::OnKeyUp(nKey, nMods);
    case WM_CHAR:
        return m_pActive ? m_pActive->OnChar(nKey) : XControlBase::OnChar(nKey);
    default:
        return -1;
    }
}

void XDesktop::SetTimeAxis(ITimeAxis* pAxis)
{
    if (m_pTimeAxis == pAxis)
        return;
    // The timer refers to m_pTimeAxis by address, so it is stopped while that still names the axis
    // it runs on. BeginTimeUpdate starts it on the new one.
    m_UpdateTimer.Stop();
    m_pTimeAxis = pAxis;
}

void XDesktop::BeginTimeUpdate()
{
    if (!m_pTimeAxis)
        return;
    // Stopping first makes a repeated call restart the second rather than add another timer.
    m_UpdateTimer.Stop();
    m_UpdateTimer.Start(TIME_UPDATE_MS, "XDesktop::BeginTimeUpdate");
}

void XDesktop::OnTimer(int)
{
    // A window's update may hide or show others. The copy is made each tick: from the free lists.
    const TFreeListVector<XControlBase*> windows(m_Children.begin(), m_Children.end());
    for (XControlBase* pWnd : windows)
        if (GetChildIndex(pWnd) >= 0 && pWnd->IsVisible())
            pWnd->OnTimeUpdate();
    if (m_pToolTip && m_pToolTip->IsVisible())
        m_pToolTip->OnTimeUpdate();
    // Hover effects follow a screen that changed under a resting mouse.
    if (m_pHover) {
        POINT pt{0, 0};
        if (XCursor* pCursor = GetCurCursor())
            pCursor->GetPos(&pt);
        m_pHover->OnMouseMove(0, 0, pt.x, pt.y);
    }
}

void XDesktop::SetScreenSize(int nWidth, int nHeight)
{
    SetRect(RECT{0, 0, nWidth, nHeight});
    // A copy is walked, so a window that changes the child list from KeepOnScreen does not upset
    // the loop.
    const std::vector<XControlBase*> windows = m_Children;
    for (XControlBase* pWnd : windows)
        pWnd->KeepOnScreen();
}

int XDesktop::CanShow(int nId, bool bShow)
{
    return m_pShowListener ? m_pShowListener->CanShow(nId, bShow) : 1;
}

void XDesktop::NotifyShow(int nId, bool bShow)
{
    if (m_pShowListener)
        m_pShowListener->OnWndShown(nId, bShow);
}

XControlBase* XDesktop::SetFocus(XControlBase* pCtrl)
{
    return std::exchange(m_pFocus, pCtrl);
}

XControlBase* XDesktop::SetCapture(XControlBase* pCtrl)
{
    return std::exchange(m_pCapture, pCtrl);
}

XControlBase* XDesktop::SetHover(XControlBase* pCtrl)
{
    XControlBase* pOld = m_pHover;
    // Staying on the same control sends nothing, so enter and leave come once per visit however
    // many moves arrive.
    if (pOld == pCtrl)
        return pOld;
    if (pOld) {
        m_sigHoverLeave.emit(pOld);
        pOld->OnMouseLeave();
        if (m_pToolTip && m_pToolTip->HasContent())
            m_pToolTip->Hide();
    }
    // Changed only after the old control has been told, so its leave handlers still see it as the
    // hover.
    m_pHover = pCtrl;
    if (pCtrl) {
        m_sigHoverEnter.emit(pCtrl);
        pCtrl->OnMouseEnter();
        // Asked after the enter handlers, so content they have just given the tooltip counts.
        // Control types numbered below 3 do not bring it up.
        if (m_pToolTip && m_pToolTip->HasContent() && static_cast<int>(pCtrl->GetType()) >= 3) {
            POINT pt{0, 0};
            if (XCursor* pCursor = GetCurCursor())
                pCursor->GetPos(&pt);
            m_pToolTip->Show(&pt);
        }
    }
    return pOld;
}

XControlBase* XDesktop::SetActiveWnd(XControlBase* pWnd)
{
    if (pWnd == m_pActive || (pWnd && pWnd->GetType() != XCtrlType::Window))
        return m_pActive;
    XControlBase* pOld = m_pActive;
    // Stored before either window is told, so both handlers already see the new active window; the
    // old one hears first.
    m_pActive = pWnd;
    if (pOld)
        pOld->OnActivate(false);
    if (pWnd) {
        // Attaching keeps the place of a window already attached: activation never raises it.
        AddChild(pWnd);
        pWnd->OnActivate(true);
    }
    return pOld;
}

void XDesktop::SetCursors(std::vector<XCursor*> cursors)
{
    // Deleted rather than released, so their areas are not marked for repaint. The pointers in the
    // old list are invalid after this call.
    for (XCursor* pCursor : m_Cursors)
        delete pCursor;
    m_Cursors = std::move(cursors);
    m_nCursorIndex = 0;
}

int XDesktop::SetCursorIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Cursors.size()))
        return m_nCursorIndex;
    const int nOld = std::exchange(m_nCursorIndex, nIndex);
    if (!XCursor::IsSoftCursor()) {
        // The position in this table is the cursor index; an index of 4 or more leaves the system
        // pointer as it is.
        static const LPCSTR aSystem[] = {IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_SIZENS};
        if (nIndex < static_cast<int>(std::size(aSystem)))
            ::SetCursor(LoadCursor(nullptr, aSystem[nIndex]));
    }
    return nOld;
}

int XDesktop::SwitchCursor(int nIndex)
{
    if (nIndex == m_nCursorIndex)
        return m_nCursorIndex;
    const bool bSoft = XCursor::IsSoftCursor() != 0;
    POINT pt{0, 0};
    if (XCursor* pOld = GetCurCursor()) {
        if (bSoft) {
            // The old cursor's timer is stopped and its area marked while it is still the current
            // one, as nothing below touches it again.
            pOld->Show(false);
            pOld->Invalidate(nullptr);
        }
        pOld->GetPos(&pt);
    }
    const int nOld = SetCursorIndex(nIndex);
    if (XCursor* pNew = GetCurCursor()) {
        // The pointing pixel is carried over, not the corner: with the pointer at (100, 100), a
        // new cursor whose hot spot is (8, 8) gets its corner at (92, 92). An index out of range
        // ends up showing the same cursor again.
        pNew->PlaceAt(pt);
        if (bSoft)
            pNew->Show(true);
    }
    return nOld;
}

void XDesktop::SetSoftCursor(int bSoft)
{
    // Without a cursor the call does nothing and the process-wide flag keeps its value.
    if (XCursor* pCursor = GetCurCursor())
        pCursor->SetSoftCursor(bSoft);
}

int XDesktop::GetSoftCursor() const
{
    return XCursor::IsSoftCursor();
}

XToolTip* XDesktop::SetToolTip(XToolTip* pToolTip)
{
    return std::exchange(m_pToolTip, pToolTip);
}

IBitmap* XDesktop::SetScrollBarImage(IBitmap* pImage)
{
    return std::exchange(m_pScrollBarImage, pImage);
}

XCursor* XDesktop::GetCursor(int nIndex) const
{
    if (m_Cursors.empty())
        return nullptr;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Cursors.size()))
        return m_Cursors.front();
    return m_Cursors[static_cast<size_t>(nIndex)];
}

void XDesktop::PostMessage(UINT uMsg, XControlBase* pCtrl, intptr_t nParam)
{
    // Queued twice, a control would be destroyed twice, or do its late work twice.
    if (pCtrl && std::any_of(m_Deferred.begin(), m_Deferred.end(), [pCtrl, uMsg](const SDeferred& entry) {
            return entry.pCtrl == pCtrl && entry.uMsg == uMsg;
        }))
        return;
    // A repeated pair of control and message was dropped above without comparing nParam, so the
    // value queued first is the one delivered.
    m_Deferred.push_back(SDeferred{uMsg, pCtrl, nParam});
    // The empty message wakes an idle window loop, so OnMessage runs the queue without waiting for
    // input. Without a window the entry waits for the next message.
    if (m_hWnd)
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);
}

bool XDesktop::IsQueued(const XControlBase* pCtrl) const
{
    return std::any_of(m_Deferred.begin(), m_Deferred.end(),
                       [pCtrl](const SDeferred& entry) { return entry.pCtrl == pCtrl; });
}

void XDesktop::RunDeferred()
{
    // A destroyed control takes its own entries, and its subtree's, out of the queue.
    while (!m_Deferred.empty()) {
        // Copied and erased before the call, because the control may post more entries, or take
        // its own out, while it runs. Entries posted meanwhile run in this same loop, so work that
        // always posts itself again would never let it end.
        const SDeferred entry = m_Deferred.front();
        m_Deferred.erase(m_Deferred.begin());
        if (!entry.pCtrl)
            continue;
        // Other messages are work a control put off until its input handler was over.
        if (entry.uMsg == WM_NULL)
            entry.pCtrl->Destroy();
        else
            entry.pCtrl->OnMessage(entry.uMsg, 0, static_cast<LPARAM>(entry.nParam));
    }
}

int XDesktop::DispatchHotKey(int nKey, int nMods)
{
    for (const XKeyBinding& binding : m_Keys) {
        // The modifiers must match exactly: a binding for Ctrl does not answer Ctrl+Shift.
        if (binding.nKey == nKey && binding.nMods == nMods && binding.pWnd) {
            binding.pWnd->OnHotKey(nKey, nMods);
            // Consumed whatever the window did with it. Returning at once also means OnHotKey may
            // change the bindings, as the loop does not go on.
            return 0;
        }
    }
    return -1;
}

void XDesktop::OnControlGone(XControlBase* pCtrl)
{
    // Everything here is cleared without calling the control, as it is already dying: no
    // OnMouseLeave and no OnActivate, unlike SetHover and SetActiveWnd. A new member that stores a
    // bare control pointer has to be cleared here as well.
    std::erase_if(m_Deferred, [pCtrl](const SDeferred& entry) { return entry.pCtrl == pCtrl; });
    std::erase_if(m_Keys, [pCtrl](const XKeyBinding& binding) { return binding.pWnd == pCtrl; });
    if (m_pFocus == pCtrl)
        m_pFocus = nullptr;
    if (m_pCapture == pCtrl)
        m_pCapture = nullptr;
    if (m_pHover == pCtrl)
        m_pHover = nullptr;
    if (m_pActive == pCtrl)
        m_pActive = nullptr;
    if (m_pToolTip == pCtrl)
        m_pToolTip = nullptr;
}
