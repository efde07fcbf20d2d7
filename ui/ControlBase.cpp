#include "ui/ControlBase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/ime/Ime.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"
#include "ui/ToolTip.h"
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

void XControlBase::Invalidate(const RECT* pRect)
{
    // Marking dirty never makes a desktop: a control may go after the desktop did.
    XDesktop* pDesktop = XDesktop::Current();
    ICanvas* pCanvas = pDesktop ? pDesktop->m_pCanvas : nullptr;
    if (!pCanvas)
        return;
    RECT rc = pRect ? *pRect : m_rcRect;
    if (!pRect && m_pParent)
        IntersectRect(&rc, &rc, &m_pParent->m_rcRect);
    if (IsRectEmpty(&rc))
        return;
    pCanvas->AddDirtyRect(&rc);
    if (!pCanvas->IsRedrawAll())
        pCanvas->AddRedrawRect(&rc);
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

void XControlBase::SetupToolTip(IBitmap* pImage, const char* szText, uint32_t dwBackRGB, uint32_t dwForeRGB,
                                int nHideDelay)
{
    if (XToolTip* pToolTip = GetDesktop()->GetToolTip())
        pToolTip->Setup(pImage, szText, CColor16(dwBackRGB), CColor16(dwForeRGB), nHideDelay);
}

void XControlBase::MoveToolTip(int x, int y)
{
    if (XToolTip* pToolTip = GetDesktop()->GetToolTip())
        pToolTip->MoveBesideCursor(x, y);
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

void XControlBase::LoadImages()
{
    if (m_pResObject && !m_pBackImage)
        m_pBackImage = HoldImage(CImageLoader::Get()->Load(m_pResObject->GetString("src")));
    for (XControlBase* pChild : m_Children)
        pChild->LoadImages();
}

void XControlBase::FreeImages()
{
    // Pictures stay loaded while the control lives; only the children are told.
    for (XControlBase* pChild : m_Children)
        pChild->FreeImages();
}

int XControlBase::OnMouseDown(int nButton, int, int x, int y)
{
    if (!IsVisible())
        return -1;
    XDesktop* pDesktop = GetDesktop();
    if (nButton == MOUSE_LEFT) {
        SetCapture();
        SetFocus();
        if (IsMovable()) {
            SetDragStart(x, y);
            SetDragRect(m_rcRect);
        }
    }
    pDesktop->SetActiveWnd(GetOwnerWnd());
    ::SetCapture(pDesktop->GetHwnd());
    return 0;
}

int XControlBase::OnMouseUp(int nButton, int, int, int)
{
    if (nButton == MOUSE_LEFT) {
        if (HasCapture())
            ReleaseCapture();
        // Dropped wholly outside its parent, a dragged control goes back to where it started.
        RECT rcMeet;
        if (IsMovable() && m_pParent && !IntersectRect(&rcMeet, &m_rcRect, &m_pParent->m_rcRect)) {
            const RECT rcDrag = GetDragRect();
            MoveTo(rcDrag.left, rcDrag.top);
        }
    }
    ::ReleaseCapture();
    return 0;
}

int XControlBase::OnMouseMove(int nButtons, int, int x, int y)
{
    if (nButtons == MOUSE_LEFT && IsMovable() && HasCapture()) {
        const POINT ptStart = GetDragStart();
        Offset(x - ptStart.x, y - ptStart.y);
        SetDragStart(x, y);
    }
    SetHover();
    // The tooltip follows the mouse over everything but windows, plain bases and edits.
    XToolTip* pToolTip = GetDesktop()->GetToolTip();
    const int nType = static_cast<int>(GetType());
    if (pToolTip && pToolTip->HasContent() && nType >= 3 && GetType() != XCtrlType::Edit)
        pToolTip->MoveBesideCursor(x, y);
    return 0;
}

int XControlBase::OnMouseWheel(int, int, int16_t, int, int)
{
    return -1;
}

int XControlBase::OnKeyDown(int, int)
{
    return -1;
}

int XControlBase::OnKeyUp(int, int)
{
    return -1;
}

int XControlBase::OnChar(int)
{
    return -1;
}

void XControlBase::OnHotKey(int, int) {}

void XControlBase::DestroyLater()
{
    GetDesktop()->PostMessage(WM_NULL, this, 0);
}

void XControlBase::OnSetFocus() {}

void XControlBase::OnKillFocus() {}

void XControlBase::OnMouseEnter()
{
    XToolTip* pToolTip = GetDesktop()->GetToolTip();
    if (!pToolTip || m_strToolTip.empty())
        return;
    pToolTip->SetText(m_strToolTip.c_str());
    // Sized for the new text first, so it is centred by its own width.
    pToolTip->FitToContent();
    // In 64 bits: a script may put a control near either end of int.
    const int64_t llTipW = pToolTip->GetWidth();
    const int64_t llMaxX = GetDesktop()->GetWidth() - llTipW;
    const int64_t llX = std::max<int64_t>(0, std::min(m_rcRect.left + int64_t{GetWidth()} / 2 - llTipW / 2, llMaxX));
    const POINT pt{ClampToInt32(llX), ClampToInt32(int64_t{m_rcRect.top} - pToolTip->GetHeight())};
    pToolTip->Show(&pt);
}

void XControlBase::OnMouseLeave()
{
    if (XToolTip* pToolTip = GetDesktop()->GetToolTip())
        pToolTip->Show(false);
}

void XControlBase::OnCaptionChanged() {}

void XControlBase::OnActivate(bool) {}

bool XControlBase::GetPaintClip(RECT* pClip)
{
    RECT rc = m_rcRect;
    for (XControlBase* p = m_pParent; p; p = p->m_pParent)
        if (!IntersectRect(&rc, &rc, &p->m_rcRect))
            return false;
    XDesktop* pDesktop = GetDesktop();
    const RECT rcScreen{0, 0, pDesktop->GetWidth(), pDesktop->GetHeight()};
    if (!IntersectRect(&rc, &rc, &rcScreen))
        return false;
    *pClip = rc;
    return true;
}

void XControlBase::Paint(ICanvas* pCanvas)
{
    if (!IsVisible() || !pCanvas)
        return;
    // Children lie within this clip too, so an empty one ends the subtree.
    RECT rcClip;
    if (!GetPaintClip(&rcClip))
        return;
    if (pCanvas->SetClipRect(&rcClip)) {
        DrawBackground(pCanvas, rcClip);
        Draw(pCanvas, rcClip);
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Paint(pCanvas);
}

void XControlBase::Draw(ICanvas*, const RECT&) {}

void XControlBase::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    if (m_nAlpha <= 0)
        return;
    if (!m_pBackImage) {
        if (m_nAlpha < 256)
            pCanvas->FillRect(&rcClip, m_clrBack.GetWord(), DRAW_MODE_BLEND, m_nAlpha);
        else
            pCanvas->Fill(m_clrBack.GetWord(), &rcClip);
        return;
    }
    const int nFlags = PrepareBackImage();
    m_pBackImage->DrawRect(pCanvas, rcClip.left, rcClip.top, rcClip.right - rcClip.left, rcClip.bottom - rcClip.top,
                           rcClip.left - m_rcRect.left, rcClip.top - m_rcRect.top, nFlags);
    if (m_Ani.IsStarted())
        m_Ani.Draw(pCanvas, rcClip);
}

int XControlBase::PrepareBackImage()
{
    int nFlags = 0;
    if (m_nAlpha < 256) {
        m_pBackImage->SetAlpha(m_nAlpha);
        nFlags = DRAW_ALPHA;
    }
    if (IsMask())
        nFlags |= DRAW_COLORKEY;
    return nFlags;
}

void XControlBase::SetAnimation(const char* szImage, int x, int y, int nFrameW, int nFrameH)
{
    m_ptAniOffset = POINT{x, y};
    m_Ani.SetStrip(this, szImage, nFrameW, nFrameH);
}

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

int XControlBase::OnEscapeKey()
{
    return 0;
}

int XControlBase::OnEnterKey()
{
    return 0;
}

int XControlBase::OnSpaceKey()
{
    return 0;
}

namespace {

// The candidates from the selected one, at most one page of them. The list's counts and
// offsets are checked against its size before anything is read.
std::vector<std::string> ReadCandidates(HIMC hImc)
{
    std::vector<std::string> candidates;
    const DWORD dwSize = ImmGetCandidateList(hImc, 0, nullptr, 0);
    if (dwSize < sizeof(CANDIDATELIST))
        return candidates;
    std::vector<DWORD> buffer((dwSize + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* pList = reinterpret_cast<CANDIDATELIST*>(buffer.data());
    if (ImmGetCandidateList(hImc, 0, pList, dwSize) < sizeof(CANDIDATELIST))
        return candidates;
    const auto* pBytes = reinterpret_cast<const char*>(buffer.data());
    const size_t nOffsetsEnd = offsetof(CANDIDATELIST, dwOffset) + size_t(pList->dwCount) * sizeof(DWORD);
    if (pList->dwSelection >= pList->dwCount || nOffsetsEnd > dwSize)
        return candidates;
    const DWORD dwTake = std::min(pList->dwCount - pList->dwSelection, pList->dwPageSize);
    for (DWORD i = 0; i < dwTake; ++i) {
        const DWORD dwOffset = pList->dwOffset[pList->dwSelection + i];
        if (dwOffset >= dwSize)
            break;
        const char* pText = pBytes + dwOffset;
        const size_t nRoom = dwSize - dwOffset;
        candidates.emplace_back(pText, strnlen(pText, nRoom));
    }
    return candidates;
}

}  // namespace

void XControlBase::DrawImeCandidates(int x, int y, ICanvas* pCanvas)
{
    if (!ImmIsIME(GetKeyboardLayout(0)))
        return;
    const HWND hWnd = GetDesktop()->GetHwnd();
    HIMC hImc = ImmGetContext(hWnd);
    if (!hImc)
        return;
    // The candidates are ours to draw, not the system's.
    ShowWindow(ImmGetDefaultIMEWnd(hWnd), SW_HIDE);
    char szComp[256];
    const LONG nComp = ImmGetCompositionString(hImc, GCS_COMPSTR, szComp, sizeof(szComp) - 1);
    if (nComp > 0)
        DrawImeCandidateBox(pCanvas, GetDefaultFont(), x, y, ReadCandidates(hImc));
    ImmReleaseContext(hWnd, hImc);
}

void DrawImeCandidateBox(ICanvas* pCanvas, ITTFont* pFont, int x, int y, const std::vector<std::string>& candidates)
{
    if (!pCanvas || !pFont || candidates.empty())
        return;
    const std::string* pLongest = &candidates.front();
    for (const std::string& str : candidates)
        if (str.size() > pLongest->size())
            pLongest = &str;
    if (pLongest->empty())
        return;
    const int nLine = pFont->GetHeight() + 2;
    const int nCount = static_cast<int>(candidates.size());
    const RECT rcBox{x, y - nLine * nCount - 2, x + 4 + pFont->GetTextWidth(("1." + *pLongest).c_str()), y};
    pCanvas->FillRect(&rcBox, CColor16(0x646464).GetWord(), DRAW_MODE_BLEND, 200);
    for (int i = 0; i < nCount; ++i) {
        const std::string strLine = std::to_string(i + 1) + "." + candidates[i];
        pCanvas->DrawTextFontClip(pFont, rcBox.left + 2, rcBox.top + 2 + i * nLine, strLine.c_str(),
                                  CColor16(0xFFFFFF).GetWord(), rcBox, 0);
    }
}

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

ITTFont* XControlBase::SetFont(ITTFont* pFont)
{
    ITTFont* pOld = m_pFont;
    m_pFont = pFont;
    return pOld;
}

ITTFont* XControlBase::SetFontSize(int nSize, int bOutline)
{
    XFontCreate* pFonts = XFontCreate::Get();
    return SetFont(bOutline ? pFonts->GetOutlineFont(nSize) : pFonts->GetFont(nSize));
}

ITTFont* XControlBase::GetFont()
{
    return m_pFont ? m_pFont : GetDefaultFont();
}

intptr_t XControlBase::MakeFocusChild()
{
    // Windows and the desktop end every focus chain; so does a control without a parent.
    if (IsWindow() || IsDesktop() || !m_pParent)
        return -1;
    XControlBase* pOld = m_pParent->m_pFocusChild;
    if (pOld == this)
        return reinterpret_cast<intptr_t>(this);
    m_pParent->m_pFocusChild = this;
    if (pOld)
        pOld->OnKillFocus();
    OnSetFocus();
    return reinterpret_cast<intptr_t>(pOld);
}

intptr_t XControlBase::SetFocus()
{
    const intptr_t nFirst = MakeFocusChild();
    if (nFirst == -1)
        return -1;
    // Every container on the way records the branch that holds the focus.
    for (XControlBase* p = m_pParent; p; p = p->m_pParent)
        if (p->MakeFocusChild() == -1)
            break;
    GetDesktop()->SetFocus(this);
    return nFirst;
}

XControlBase* XControlBase::GetFocus()
{
    return GetDesktop()->m_pFocus;
}

bool XControlBase::HasFocus()
{
    return GetFocus() == this;
}

bool XControlBase::IsFocusChild()
{
    return !IsWindow() && !IsDesktop() && m_pParent && m_pParent->m_pFocusChild == this;
}

XControlBase* XControlBase::SetCapture()
{
    XDesktop* pDesktop = GetDesktop();
    if (IsDesktop())
        return pDesktop->m_pCapture;
    return pDesktop->SetCapture(this);
}

XControlBase* XControlBase::GetCapture()
{
    return GetDesktop()->m_pCapture;
}

bool XControlBase::HasCapture()
{
    return GetCapture() == this;
}

void XControlBase::ReleaseCapture()
{
    GetDesktop()->SetCapture(nullptr);
}

void XControlBase::SetHover()
{
    GetDesktop()->SetHover(this);
}

XControlBase* XControlBase::GetHover()
{
    return GetDesktop()->m_pHover;
}

bool XControlBase::IsHover()
{
    return GetHover() == this;
}

void XControlBase::Activate()
{
    GetDesktop()->SetActiveWnd(this);
}

XControlBase* XControlBase::GetActiveWnd()
{
    return GetDesktop()->m_pActive;
}

bool XControlBase::IsActive()
{
    return GetActiveWnd() == this;
}

int XControlBase::SetCursorType(int nIndex)
{
    return GetDesktop()->SwitchCursor(nIndex);
}

XCursor* XControlBase::GetCurCursor()
{
    XDesktop* pDesktop = GetDesktop();
    return pDesktop->GetCursor(pDesktop->m_nCursorIndex);
}

void XControlBase::SetDragStart(int x, int y)
{
    GetDesktop()->m_ptDragStart = POINT{x, y};
}

POINT XControlBase::GetDragStart()
{
    return GetDesktop()->m_ptDragStart;
}

void XControlBase::SetDragRect(const RECT& rc)
{
    GetDesktop()->m_rcDrag = rc;
}

RECT XControlBase::GetDragRect()
{
    return GetDesktop()->m_rcDrag;
}

XControlBase* XControlBase::SetStyle(uint32_t dwBits, bool bOn)
{
    if (bOn)
        m_dwStyle |= dwBits;
    else
        m_dwStyle &= ~dwBits;
    return this;
}

IBitmap* XControlBase::SetBackImage(IBitmap* pImage)
{
    IBitmap* pOld = m_pBackImage;
    m_pBackImage = pImage;
    return pOld;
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

void XControlBase::BindKey(int nKey, int nMods, XControlBase* pWnd)
{
    std::vector<XKeyBinding>& keys = GetDesktop()->m_Keys;
    for (XKeyBinding& binding : keys) {
        if (binding.nKey == nKey && binding.nMods == nMods) {
            binding.pWnd = pWnd;
            return;
        }
    }
    keys.push_back(XKeyBinding{nKey, nMods, pWnd});
}

void XControlBase::UnbindKey(int nKey, int nMods)
{
    std::vector<XKeyBinding>& keys = GetDesktop()->m_Keys;
    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const XKeyBinding& b) { return b.nKey == nKey && b.nMods == nMods; });
    if (it != keys.end())
        keys.erase(it);
}

void XControlBase::UnbindAllKeys()
{
    std::erase_if(GetDesktop()->m_Keys, [this](const XKeyBinding& b) { return b.pWnd == this; });
}
