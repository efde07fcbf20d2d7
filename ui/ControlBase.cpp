// The control tree and its geometry: the desktop's services, the children in z-order, showing,
// enabling and the end of a control, rectangles and moves, hit tests, captions and ids, the
// script node, the defaults of the hooks the windows fill, and the place on the screen.
#include "ui/ControlBase.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Canvas.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/UIHelpers.h"

namespace {

bool Contains(const RECT& rc, int x, int y)
{
    return PtInRect(&rc, POINT{x, y}) != FALSE;
}

// True when pCtrl is pRoot or lies anywhere below it.
bool IsInside(XControlBase* pCtrl, XControlBase* pRoot)
{
    for (XControlBase* p = pCtrl; p; p = p->GetParent())
        if (p == pRoot)
            return true;
    return false;
}

}  // namespace

XControlBase::XControlBase() = default;

XControlBase::~XControlBase()
{
    // Children that outlive this control (Release without Destroy) must not point back at it.
    for (XControlBase* pChild : m_Children)
        if (pChild->m_pParent == this)
            pChild->m_pParent = nullptr;
    XDesktop* pDesktop = XDesktop::Current();
    if (pDesktop && pDesktop != this)
        pDesktop->OnControlGone(this);
}

XDesktop* XControlBase::GetDesktop()
{
    return XDesktop::Get();
}

ICanvas* XControlBase::GetCanvas()
{
    return GetDesktop()->m_pCanvas;
}

ITimeAxis* XControlBase::GetTimeAxis()
{
    return GetDesktop()->m_pTimeAxis;
}

ITTFont* XControlBase::GetDefaultFont()
{
    return GetDesktop()->m_pDefaultFont;
}

ITTFont* XControlBase::GetButtonFont()
{
    return GetDesktop()->m_pButtonFont;
}

void XControlBase::Destroy()
{
    while (!m_Children.empty()) {
        XControlBase* pChild = m_Children.front();
        pChild->Destroy();
        // A child that was not unlinked (its parent pointer changed) must not be met again.
        if (!m_Children.empty() && m_Children.front() == pChild)
            m_Children.erase(m_Children.begin());
    }
    Release();
}

int XControlBase::IsTransparentAt(int x, int y)
{
    if (!m_pBackImage)
        return 1;
    return m_pBackImage->IsTransparent(x - m_rcRect.left, y - m_rcRect.top) ? 1 : 0;
}

int XControlBase::Show(bool bShow)
{
    if (IsVisible() == bShow)
        return bShow ? 1 : 0;
    XDesktop* pDesktop = GetDesktop();
    if (!pDesktop->CanShow(m_nId, bShow))
        return 0;
    if (bShow) {
        m_dwStyle |= XS_VISIBLE;
        LoadImages();
        if (!pDesktop->m_pActive)
            Activate();
    } else {
        m_dwStyle &= ~XS_VISIBLE;
        FreeImages();
        // The whole subtree: a nested control of a hidden window must not keep the keys or
        // take the next click. The active window stays.
        DropFocusAndHoverInside();
    }
    OnShow(bShow);
    if (IsWindow())
        pDesktop->NotifyShow(m_nId, bShow);
    return bShow ? 1 : 0;
}

void XControlBase::DropFocusAndHoverInside()
{
    XDesktop* pDesktop = GetDesktop();
    if (IsInside(pDesktop->m_pFocus, this))
        pDesktop->SetFocus(nullptr);
    if (IsInside(pDesktop->m_pHover, this))
        pDesktop->SetHover(nullptr);
}

void XControlBase::Enable(bool bEnable)
{
    XDesktop* pDesktop = GetDesktop();
    if (bEnable) {
        m_dwStyle |= XS_ENABLED;
        if (!pDesktop->m_pActive)
            Activate();
        return;
    }
    m_dwStyle &= ~XS_ENABLED;
    // As hiding does: a nested edit of a disabled window must not keep the keys.
    DropFocusAndHoverInside();
}

void XControlBase::ShowChildren(bool bShow)
{
    // A show listener may change the list.
    const std::vector<XControlBase*> children = m_Children;
    for (XControlBase* pChild : children)
        pChild->Show(bShow);
}

void XControlBase::AddChild(XControlBase* pChild)
{
    if (!pChild || pChild == this)
        return;
    std::erase(m_Children, pChild);
    // Taken from another parent, it must leave that list, or two parents would destroy it, and
    // that parent's focus branch, which would outlive it.
    if (XControlBase* pOld = pChild->m_pParent; pOld && pOld != this) {
        std::erase(pOld->m_Children, pChild);
        if (pOld->m_pFocusChild == pChild)
            pOld->m_pFocusChild = nullptr;
    }
    m_Children.push_back(pChild);
    pChild->m_pParent = this;
}

void XControlBase::RemoveChild(XControlBase* pChild)
{
    auto it = std::find(m_Children.begin(), m_Children.end(), pChild);
    if (!pChild || it == m_Children.end())
        return;
    m_Children.erase(it);
    if (pChild->m_pParent == this)
        pChild->m_pParent = nullptr;
    XDesktop* pDesktop = GetDesktop();
    if (pDesktop->m_pCapture == pChild)
        pDesktop->SetCapture(nullptr);
    SetHover();
    if (m_pFocusChild != pChild)
        return;
    m_pFocusChild = nullptr;
    if (m_Children.empty()) {
        pDesktop->SetFocus(nullptr);
        return;
    }
    // A window takes no focus from its parent: then nothing may go on holding the child, which
    // may be destroyed next.
    if (m_Children.back()->SetFocus() == -1 && IsInside(pDesktop->m_pFocus, pChild))
        pDesktop->SetFocus(nullptr);
}

XControlBase* XControlBase::GetChild(int nId)
{
    for (XControlBase* pChild : m_Children)
        if (pChild->GetID() == nId)
            return pChild;
    return nullptr;
}

int XControlBase::GetChildIndex(XControlBase* pChild)
{
    auto it = std::find(m_Children.begin(), m_Children.end(), pChild);
    return it == m_Children.end() ? -1 : static_cast<int>(it - m_Children.begin());
}

void XControlBase::SetRect(const RECT& rc)
{
    m_rcRect = rc;
    Invalidate(nullptr);
}

void XControlBase::GetRect(RECT* pRect)
{
    if (pRect)
        *pRect = m_rcRect;
}

void XControlBase::GetClientRect(RECT* pRect)
{
    if (pRect)
        *pRect = RECT{0, 0, GetWidth(), GetHeight()};
}

void XControlBase::Offset(int dx, int dy)
{
    Invalidate(nullptr);
    OffsetRect(&m_rcRect, dx, dy);
    Invalidate(nullptr);
    for (XControlBase* pChild : m_Children)
        pChild->Offset(dx, dy);
}

void XControlBase::MoveTo(int x, int y)
{
    // Offsets wrap as the window system's do, so the difference may wrap too and still land
    // exactly, however far the control was.
    const auto Gap = [](int nTo, int nFrom) {
        return static_cast<int>(static_cast<uint32_t>(nTo) - static_cast<uint32_t>(nFrom));
    };
    Offset(Gap(x, m_rcRect.left), Gap(y, m_rcRect.top));
}

int XControlBase::GetWidth()
{
    return ClampToInt32(int64_t{m_rcRect.right} - m_rcRect.left);
}

int XControlBase::GetHeight()
{
    return ClampToInt32(int64_t{m_rcRect.bottom} - m_rcRect.top);
}

void XControlBase::SetCaption(const char* szText)
{
    if (!szText)
        return;
    m_strCaption = szText;
    OnCaptionChanged();
}

void XControlBase::SetCaptionInt(int n)
{
    m_strCaption = std::to_string(n);
    OnCaptionChanged();
}

const char* XControlBase::GetCaption()
{
    return m_strCaption.c_str();
}

void XControlBase::SetID(int nId)
{
    m_nId = nId;
}

int XControlBase::GetID()
{
    return m_nId;
}

XControlBase* XControlBase::GetParent()
{
    return m_pParent;
}

void XControlBase::SetParent(XControlBase* pParent)
{
    m_pParent = pParent;
}

XCtrlType XControlBase::GetType()
{
    return XCtrlType::Base;
}

XControlBase* XControlBase::ChildFromPoint(int x, int y, int nFlags)
{
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) {
        XControlBase* pChild = *it;
        if ((nFlags & HIT_VISIBLE) && !pChild->IsVisible())
            continue;
        if ((nFlags & HIT_ENABLED) && !pChild->IsEnabled())
            continue;
        if (!Contains(pChild->m_rcRect, x, y))
            continue;
        // Transparent pixels, and controls without a picture, catch the mouse only through
        // their children.
        if (!pChild->IsTransparentAt(x, y) || pChild->ChildFromPoint(x, y, nFlags))
            return pChild;
    }
    return nullptr;
}

XControlBase* XControlBase::DeepChildFromPoint(int x, int y, int nFlags)
{
    XControlBase* pHit = ChildFromPoint(x, y, nFlags);
    while (pHit) {
        XControlBase* pDeeper = pHit->ChildFromPoint(x, y, nFlags);
        if (!pDeeper)
            break;
        pHit = pDeeper;
    }
    return pHit;
}

void XControlBase::SetResObject(IResNode* pNode)
{
    m_pResObject = pNode;
}

IResNode* XControlBase::GetResObject()
{
    return m_pResObject;
}

void XControlBase::DestroyLater()
{
    GetDesktop()->PostMessage(WM_NULL, this, 0);
}

void XControlBase::OnCaptionChanged() {}

int XControlBase::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return OnMessage(uMsg, wParam, lParam);
}

int XControlBase::OnMessage(UINT, WPARAM, LPARAM)
{
    return 0;
}

void XControlBase::Release()
{
    Invalidate(nullptr);
    if (m_pParent)
        m_pParent->RemoveChild(this);
    m_sigClick.disconnect_all();
    delete this;
}

int XControlBase::OnInit()
{
    return 1;
}

void XControlBase::OnTimeUpdate() {}

void XControlBase::OnUpdateWnd(intptr_t, intptr_t) {}

int XControlBase::OnWndEvent(int, intptr_t, intptr_t)
{
    return 1;
}

void XControlBase::OnShow(bool) {}

void XControlBase::OnCursorItemChanged() {}

void XControlBase::KeepOnScreen()
{
    ApplyAlign();
    XDesktop* pDesktop = GetDesktop();
    const int nScreenW = pDesktop->GetWidth();
    const int nScreenH = pDesktop->GetHeight();
    if (m_rcRect.left >= nScreenW)
        MoveTo(nScreenW / 2, m_rcRect.top);
    if (m_rcRect.top >= nScreenH)
        MoveTo(m_rcRect.left, nScreenH / 2);
}

XControlBase* XControlBase::SetStyle(uint32_t dwBits, bool bOn)
{
    if (bOn)
        m_dwStyle |= dwBits;
    else
        m_dwStyle &= ~dwBits;
    return this;
}

XControlBase* XControlBase::GetOwnerWnd()
{
    for (XControlBase* p = this; p; p = p->m_pParent)
        if (p->IsWindow())
            return p;
    return nullptr;
}

void XControlBase::AlignToScreen(int nAlignX, int nAlignY)
{
    XDesktop* pDesktop = GetDesktop();
    // The place in 64 bits, as the control may lie and reach anywhere in int; the move then
    // lands there exactly.
    const int64_t llScreenW = pDesktop->GetWidth();
    const int64_t llScreenH = pDesktop->GetHeight();
    int64_t x = m_rcRect.left;
    int64_t y = m_rcRect.top;
    switch (nAlignX) {
    case 1: x = 0; break;
    case 2: x = (llScreenW - GetWidth()) / 2; break;
    case 3: x = llScreenW - GetWidth(); break;
    default: break;
    }
    switch (nAlignY) {
    case 1: y = 0; break;
    case 2: y = (llScreenH - GetHeight()) / 2; break;
    case 3: y = llScreenH - GetHeight(); break;
    default: break;
    }
    if (x != m_rcRect.left || y != m_rcRect.top)
        MoveTo(ClampToInt32(x), ClampToInt32(y));
}
