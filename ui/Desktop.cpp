#include "ui/Desktop.h"

#include <algorithm>
#include <utility>

#include "engine/Canvas.h"
#include "platform/win/WinApi.h"
#include "ui/Cursor.h"

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;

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
    if (s_pDesktop == this)
        s_pDesktop = nullptr;
}

void XDesktop::Destroy()
{
    m_pFocus = nullptr;
    m_pCapture = nullptr;
    m_pActive = nullptr;
    while (!m_Children.empty()) {
        XControlBase* pWnd = m_Children.front();
        pWnd->Destroy();
        if (!m_Children.empty() && m_Children.front() == pWnd)
            m_Children.erase(m_Children.begin());
    }
    Release();
}

void XDesktop::Release()
{
    m_sigClick.disconnect_all();
    delete this;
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
    m_Children.erase(it);
    if (pWnd->GetParent() == this)
        pWnd->SetParent(nullptr);
    if (m_pCapture == pWnd)
        m_pCapture = nullptr;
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
        if (pWnd->IsVisible() && pWnd->IsOpBreak())
            return pWnd;
        RECT rc;
        pWnd->GetRect(&rc);
        if (!PtInRect(&rc, POINT{x, y}))
            continue;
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
    if (pCanvas)
        pCanvas->SetClipRect(nullptr);
}

void XDesktop::DrawBackground(ICanvas* pCanvas, const RECT&)
{
    if (!m_pBackImage || m_nAlpha <= 0)
        return;
    int nFlags = 0;
    if (m_nAlpha < 256) {
        m_pBackImage->SetAlpha(m_nAlpha);
        nFlags = DRAW_ALPHA;
    }
    if (IsMask())
        nFlags |= DRAW_COLORKEY;
    m_pBackImage->Draw(pCanvas, m_rcRect.left, m_rcRect.top, nFlags);
}

int XDesktop::OnMessage(UINT, WPARAM, LPARAM)
{
    RunDeferred();
    return -1;
}

void XDesktop::SetScreenSize(int nWidth, int nHeight)
{
    SetRect(RECT{0, 0, nWidth, nHeight});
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
    if (pOld == pCtrl)
        return pOld;
    if (pOld)
        pOld->OnMouseLeave();
    m_pHover = pCtrl;
    if (pCtrl)
        pCtrl->OnMouseEnter();
    return pOld;
}

XControlBase* XDesktop::SetActiveWnd(XControlBase* pWnd)
{
    if (pWnd == m_pActive || (pWnd && pWnd->GetType() != XCtrlType::Window))
        return m_pActive;
    XControlBase* pOld = m_pActive;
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
    for (XCursor* pCursor : m_Cursors)
        delete pCursor;
    m_Cursors = std::move(cursors);
    m_nCursorIndex = 0;
}

int XDesktop::SetCursorIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Cursors.size()))
        return m_nCursorIndex;
    return std::exchange(m_nCursorIndex, nIndex);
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
    // Queued twice, a control would be destroyed twice.
    if (pCtrl && IsQueued(pCtrl))
        return;
    m_Deferred.push_back(SDeferred{uMsg, pCtrl, nParam});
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
        const SDeferred entry = m_Deferred.front();
        m_Deferred.erase(m_Deferred.begin());
        if (entry.pCtrl)
            entry.pCtrl->Destroy();
    }
}

int XDesktop::DispatchHotKey(int nKey, int nMods)
{
    for (const XKeyBinding& binding : m_Keys) {
        if (binding.nKey == nKey && binding.nMods == nMods && binding.pWnd) {
            binding.pWnd->OnHotKey(nKey, nMods);
            return 0;
        }
    }
    return -1;
}

void XDesktop::OnControlGone(XControlBase* pCtrl)
{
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
}
