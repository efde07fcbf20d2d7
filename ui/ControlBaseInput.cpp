// A control's input and focus: the mouse and key handlers' defaults (a left press captures,
// focuses and starts a drag), the tooltip at the mouse, and the focus, capture, hover, active
// window, cursor, drag and key table that the desktop holds for every control.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win/WinApi.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"
#include "ui/ToolTip.h"
#include "ui/UIHelpers.h"

// Whichever button is pressed, a visible control answers 0, but only the left one touches capture,
// focus and drag state. A hidden control answers -1 and changes nothing.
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
            // The drag start moves on with every step in OnMouseMove, so this rectangle is the
            // only record of where the control stood; OnMouseUp uses it to put the control back.
            SetDragRect(m_rcRect);
        }
    }
    // The system capture taken next keeps mouse messages coming to the desktop's window while the
    // pointer is outside it. The leading :: matters there: the plain name would call the member,
    // which records a control in the desktop instead.
    pDesktop->SetActiveWnd(GetOwnerWnd());
    ::SetCapture(pDesktop->GetHwnd());
    return 0;
}

int XControlBase::OnMouseUp(int nButton, int, int, int)
{
    if (nButton == MOUSE_LEFT) {
        // Only its own capture is given up, because ReleaseCapture clears the holder without
        // asking who it is.
        if (HasCapture())
            ReleaseCapture();
        // Dropped wholly outside its parent, a dragged control goes back to where it started.
        RECT rcMeet;
        // IntersectRect fails when the rectangles merely touch: with a parent spanning 0 to 100, a
        // control whose left edge is at 100 counts as outside, while one at 99 stays where it was
        // dropped.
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
    // The buttons come as a set, so the equality means left alone: with the right button also held
    // the value is 3 and the control stops following.
    if (nButtons == MOUSE_LEFT && IsMovable() && HasCapture()) {
        const POINT ptStart = GetDragStart();
        // Moves by the step since the last message, then takes the new point as the start. From
        // (100, 50) to (105, 48) the step is (5, -2); without the new start, a further move to
        // (106, 48) would shift by 6 instead of 1.
        Offset(x - ptStart.x, y - ptStart.y);
        SetDragStart(x, y);
    }
    SetHover();
    // The tooltip follows the mouse over everything but windows, plain bases and edits.
    XToolTip* pToolTip = GetDesktop()->GetToolTip();
    // The test below relies on the numbering of XCtrlType: Desktop, Window and Base are 0 to 2, so
    // a type numbered 3 or higher gets the moving tooltip unless it is excluded by name.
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

void XControlBase::OnSetFocus() {}

void XControlBase::OnKillFocus() {}

void XControlBase::OnMouseEnter()
{
    XToolTip* pToolTip = GetDesktop()->GetToolTip();
    // A control without tooltip text leaves the tooltip as it is; hiding it is the work of
    // OnMouseLeave.
    if (!pToolTip || m_strToolTip.empty())
        return;
    pToolTip->SetText(m_strToolTip.c_str());
    // Sized for the new text first, so it is centred by its own width.
    pToolTip->FitToContent();
    // In 64 bits: a script may put a control near either end of int.
    const int64_t llTipW = pToolTip->GetWidth();
    const int64_t llMaxX = GetDesktop()->GetWidth() - llTipW;
    // Centres the tip on the control, then keeps it on the desktop. With a desktop 800 wide, a tip
    // of 100 and a control at 760 that is 40 wide, the centred 730 becomes 700. The limit of 0 is
    // applied last, so a tip wider than the desktop starts at its left edge.
    const int64_t llX = std::max<int64_t>(0, std::min(m_rcRect.left + int64_t{GetWidth()} / 2 - llTipW / 2, llMaxX));
    // The tip's bottom edge meets the control's top: a control at 300 and a tip 20 high give 280.
    const POINT pt{ClampToInt32(llX), ClampToInt32(int64_t{m_rcRect.top} - pToolTip->GetHeight())};
    pToolTip->Show(&pt);
}

void XControlBase::OnMouseLeave()
{
    if (XToolTip* pToolTip = GetDesktop()->GetToolTip())
        pToolTip->Show(false);
}

// There is one tooltip for the whole desktop, so what is set here is not kept per control.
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

void XControlBase::OnActivate(bool) {}

// In the three handlers from here on, 0 means not consumed, the reverse of OnKeyDown, where 0
// means consumed.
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

intptr_t XControlBase::MakeFocusChild()
{
    // Windows and the desktop end every focus chain; so does a control without a parent.
    if (IsWindow() || IsDesktop() || !m_pParent)
        return -1;
    XControlBase* pOld = m_pParent->m_pFocusChild;
    // Already the recorded child: neither focus handler runs again.
    if (pOld == this)
        return reinterpret_cast<intptr_t>(this);
    // The record changes before the handlers run, so IsFocusChild already answers false in the old
    // child's OnKillFocus and true in this control's OnSetFocus.
    m_pParent->m_pFocusChild = this;
    if (pOld)
        pOld->OnKillFocus();
    OnSetFocus();
    return reinterpret_cast<intptr_t>(pOld);
}

// For an edit in a panel in a window, the panel records the edit, the window records the panel,
// and the climb ends at the window with -1. Only then does the desktop learn the focused control.
// Called on a window, it returns -1 and leaves the desktop's focus alone.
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
    // Weaker than HasFocus: it tells that the parent remembers this branch, which can hold while
    // the desktop's focus is elsewhere.
    return !IsWindow() && !IsDesktop() && m_pParent && m_pParent->m_pFocusChild == this;
}

XControlBase* XControlBase::SetCapture()
{
    XDesktop* pDesktop = GetDesktop();
    // For the desktop the call is a mere query, answering the present holder.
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

// Clears the capture whoever holds it; test HasCapture first where that matters.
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

// Passes this control as it is, whereas OnMouseDown looks up the owner window first.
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

// The drag point and rectangle live in the desktop, one set for all controls, so a new drag
// overwrites the last one's.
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

// A combination appears in the table at most once: binding it again redirects the existing entry.
// That is why UnbindKey can stop at the first match.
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

// Matches key and modifiers exactly, whichever control they are bound to; an unknown combination
// is ignored.
void XControlBase::UnbindKey(int nKey, int nMods)
{
    std::vector<XKeyBinding>& keys = GetDesktop()->m_Keys;
    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const XKeyBinding& b) { return b.nKey == nKey && b.nMods == nMods; });
    if (it != keys.end())
        keys.erase(it);
}

// Only entries aimed at this very control go; those of its children stay.
void XControlBase::UnbindAllKeys()
{
    std::erase_if(GetDesktop()->m_Keys, [this](const XKeyBinding& b) { return b.pWnd == this; });
}
