/*
 * Shows a scrolling list of text rows with at most one selected, driven by mouse, wheel and keys.
 * The scroll bar's position is the only record of the top row: input moves the bar, its signal
 * reaches OnScroll, and that tells listeners and repaints. SetRect and SetRowHeight work out how
 * many rows fit, and the scroll range is derived from that and the item count. Selection changes
 * by mouse and keys go through SetCurSel, which repaints and signals.
 */
#include "ui/ListBox.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "engine/Log.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/ScrollBar.h"
#include "ui/UIHelpers.h"

namespace {

// Each RGB565 channel turned to its maximum minus itself; halved for an unfocused list.
CColor16 Complement(CColor16 clr, bool bHalf)
{
    // White (31, 63, 31) turns to black. Black turns to white with focus and to (15, 31, 15), a
    // mid grey, without it.
    int r = 31 - clr.GetRed();
    int g = 63 - clr.GetGreen();
    int b = 31 - clr.GetBlue();
    if (bHalf) {
        r /= 2;
        g /= 2;
        b /= 2;
    }
    return CColor16::FromWord(static_cast<uint16_t>((r << 11) | (g << 5) | b));
}

// Kept here because the script reader at the end is called without a window creator. While it is
// null, a list's first child node is ignored.
PFN_CreateXWindow s_pfnCreateChild = nullptr;

}  // namespace

XListBox::XListBox()
{
    auto* pBar = new XScrollBar;
    pBar->SetParent(this);
    pBar->SetOwner(this);
    AddChild(pBar);
    // Hidden without asking the desktop: nothing is on the screen yet.
    pBar->SetStyle(XS_VISIBLE, false);
    pBar->SetStyle(1);
    pBar->SetArrowSize(XScrollBar::GetDefaultArrowSize());
    pBar->SetRange(0, 0, false);
    pBar->SetPos(0, false);
    m_pScrollBar = pBar;
    // Connected last, so none of the setup calls above can reach OnScroll.
    pBar->m_sigPosChanged.connect(this, &XListBox::OnScroll);
}

int XListBox::IsTransparentAt(int, int)
{
    return 0;
}

int XListBox::BarWidth()
{
    // A hidden bar takes no room, so rows then use the full width.
    return m_pScrollBar && m_pScrollBar->IsVisible() ? m_pScrollBar->GetWidth() : 0;
}

void XListBox::SetRect(const RECT& rc)
{
    XControlBase::SetRect(rc);
    const XArrowSize size = XScrollBar::GetDefaultArrowSize();
    const int nRow = GetRowHeight();
    // A list without a font to measure shows no rows rather than divide by nothing.
    m_nVisibleRows = nRow > 0 ? GetHeight() / nRow : 0;
    if (!m_pScrollBar)
        return;
    // The bar lies inside the list along its right edge, as wide as the default arrow is high. The
    // subtraction is done in 64 bits so that an extreme rectangle cannot overflow.
    m_pScrollBar->SetRect(RECT{ClampToInt32(int64_t{rc.right} - size.cy), rc.top, rc.right, rc.bottom});
    m_pScrollBar->SetVisibleCount(m_nVisibleRows);
    m_pScrollBar->SetArrowSize(XArrowSize{size.cy, size.cy});
    m_pScrollBar->UpdateLayout();
}

int XListBox::IndexFromPoint(int, int y)
{
    const int nRow = GetRowHeight();
    // Points above the list are turned away first, because division rounds towards zero and would
    // put them on the top row.
    if (nRow <= 0 || y < m_rcRect.top)
        return -1;
    // With top index 3, list top 50 and rows of 12, y = 80 gives 3 + 30 / 12 = 5. The result may
    // lie below the visible rows; callers that mind must check.
    const int nIndex = GetTopIndex() + (y - m_rcRect.top) / nRow;
    return nIndex >= 0 && nIndex < GetCount() ? nIndex : -1;
}

void XListBox::SetRowHeight(int nHeight)
{
    m_nRowHeight = nHeight;
    m_nVisibleRows = nHeight > 0 ? GetHeight() / nHeight : 0;
}

int XListBox::GetRowHeight()
{
    // Zero means not measured yet. The first call that finds a font stores its height, and later
    // calls keep it.
    if (m_nRowHeight == 0)
        if (ITTFont* pFont = GetFont())
            m_nRowHeight = pFont->GetHeight();
    return m_nRowHeight;
}

int XListBox::SetTopIndex(int nIndex)
{
    // The list has no top index of its own, so without a bar this does nothing and the top stays
    // 0.
    if (m_pScrollBar)
        m_pScrollBar->SetPos(nIndex, true);
    return 1;
}

int XListBox::GetTopIndex()
{
    return m_pScrollBar ? std::max(0, m_pScrollBar->GetPos()) : 0;
}

void XListBox::FitScrollRange()
{
    if (!m_pScrollBar)
        return;
    const int nCount = GetCount();
    if (nCount > m_nVisibleRows) {
        if (!m_pScrollBar->IsVisible())
            m_pScrollBar->Show(true);
        // The highest position is the top index that still fills the view: 20 items with 8 visible
        // rows give 0 to 12. After a deletion the old position may lie past that and is pulled
        // back.
        m_pScrollBar->SetRange(0, nCount - m_nVisibleRows, true);
        if (m_pScrollBar->GetPos() > m_pScrollBar->GetMax())
            m_pScrollBar->SetPos(m_pScrollBar->GetMax(), true);
        m_pScrollBar->UpdateLayout();
        return;
    }
    m_pScrollBar->SetRange(0, 0, true);
    m_pScrollBar->SetPos(0, true);
    m_pScrollBar->Hide();
}

int XListBox::AddItem(const char* szText, int nData)
{
    if (!szText)
        return 0;
    SItem item{nData, szText};
    auto it = m_Items.end();
    // The new item goes before the first greater one, so equal strings keep the order they were
    // added in. The comparison is by bytes and case counts.
    if (m_bSorted)
        it = std::find_if(m_Items.begin(), m_Items.end(),
                          [&](const SItem& other) { return other.strText.compare(item.strText) > 0; });
    m_Items.insert(it, std::move(item));
    const int nCount = GetCount();
    if (nCount > m_nVisibleRows && m_pScrollBar) {
        if (!m_pScrollBar->IsVisible())
            m_pScrollBar->Show(true);
        m_pScrollBar->SetRange(0, nCount - m_nVisibleRows, true);
        m_pScrollBar->UpdateLayout();
    }
    // The result is the new count, not the index of the item; 0 means the text was null.
    return nCount;
}

int XListBox::DeleteItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    // The selection follows its item: with 5 selected, deleting 2 makes it 4. Deleting the
    // selected item leaves none selected, and no selection signal is sent.
    if (nIndex == m_nCurSel)
        m_nCurSel = -1;
    else if (nIndex < m_nCurSel)
        --m_nCurSel;
    m_Items.erase(m_Items.begin() + nIndex);
    FitScrollRange();
    Invalidate(nullptr);
    return 1;
}

int XListBox::InsertItem(int nIndex, const char* szText)
{
    if (nIndex < 0 || !szText)
        return 0;
    // An item put at or before the selected one pushes it down by one, so the index moves along
    // with it.
    if (nIndex <= m_nCurSel)
        ++m_nCurSel;
    if (nIndex >= GetCount())
        return 0;
    m_Items.insert(m_Items.begin() + nIndex, SItem{0, szText});
    return 1;
}

void XListBox::ResetContent()
{
    // Selection and items go before the bar is moved, so a listener that hears of the scroll finds
    // a list that is already empty.
    m_nCurSel = -1;
    m_Items.clear();
    if (!m_pScrollBar)
        return;
    m_pScrollBar->SetRange(0, 0, true);
    m_pScrollBar->SetPos(0, true);
    m_pScrollBar->Hide();
}

int XListBox::FindString(int nStart, const char* szText)
{
    if (!szText)
        return -1;
    // The whole string has to match, case included. A negative start searches from the first item.
    for (int i = std::max(0, nStart); i < GetCount(); ++i)
        if (m_Items[static_cast<size_t>(i)].strText == szText)
            return i;
    return -1;
}

int XListBox::SelectString(int nStart, const char* szText)
{
    const int nIndex = FindString(nStart, szText);
    if (nIndex >= 0)
        SetCurSel(nIndex);
    // The result is 1 even when nothing matched; the selection then stays as it was.
    return 1;
}

const char* XListBox::GetText(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    // The pointer belongs to the item and holds only until the list changes.
    return m_Items[static_cast<size_t>(nIndex)].strText.c_str();
}

int XListBox::SetItemData(int nIndex, int nData)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return -1;
    m_Items[static_cast<size_t>(nIndex)].nData = nData;
    return 1;
}

int XListBox::GetItemData(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    return m_Items[static_cast<size_t>(nIndex)].nData;
}

int XListBox::SetCurSel(int nIndex)
{
    // An index past the end is refused and the selection stays, which the key handlers rely on.
    // Negative values clear it.
    if (nIndex >= GetCount())
        return -1;
    if (nIndex == m_nCurSel)
        return m_nCurSel;
    m_nCurSel = std::max(-1, nIndex);
    Invalidate(nullptr);
    // Sent after the new value is stored, so listeners can query the list. They get the address of
    // the member itself, and writing through it changes the selection.
    m_sigSelChanged.emit(&m_nCurSel);
    return m_nCurSel;
}

void XListBox::SetScrollBar(XScrollBar* pBar)
{
    // Connected twice, the list would hear every scroll twice.
    if (pBar == m_pScrollBar)
        return;
    if (m_pScrollBar) {
        XScrollBar* pOld = m_pScrollBar;
        // The old bar is taken out of the children before it is destroyed, so the list no longer
        // refers to it.
        RemoveChild(pOld);
        pOld->Destroy();
    }
    // Parent and owner of the new bar are the caller's business, and it gets its place at the next
    // SetRect. With null the list has no bar and shows from the first item.
    m_pScrollBar = pBar;
    if (pBar)
        pBar->m_sigPosChanged.connect(this, &XListBox::OnScroll);
}

void XListBox::AddStrings(const char* szText, char cSeparator)
{
    if (!szText || !*szText)
        return;
    const std::string strText = szText;
    size_t nStart = 0;
    for (;;) {
        const size_t nEnd = strText.find(cSeparator, nStart);
        // Empty parts count: "a,,b" adds three strings and "a," adds two, the last one empty.
        AddString(strText.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart).c_str());
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 1;
    }
}

void XListBox::OnScroll(int*)
{
    // The position is read back through GetTopIndex, so listeners never get a negative one.
    int nPos = GetTopIndex();
    m_sigScrolled.emit(&nPos);
    Invalidate(nullptr);
}

void XListBox::OnSetFocus()
{
    Invalidate(nullptr);
}

void XListBox::OnKillFocus()
{
    Invalidate(nullptr);
}

void XListBox::OnMouseEnter()
{
    SetCursorType(0);
}

void XListBox::OnMouseLeave()
{
    SetCursorType(0);
}

void XListBox::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    const int nRow = GetRowHeight();
    if (!m_Items.empty() && nRow > 0) {
        ITTFont* pFont = GetFont();
        const bool bHalf = !HasFocus();
        RECT rcText = rcClip;
        rcText.right -= BarWidth();
        const int nTop = GetTopIndex();
        // Rows stop at the visible count or at the last item, whichever comes first, so a partly
        // fitting row is not drawn.
        for (int k = 0; k < m_nVisibleRows && nTop + k < GetCount(); ++k) {
            const int nIndex = nTop + k;
            const int y = m_rcRect.top + k * nRow;
            CColor16 clrText = m_clrFore;
            RECT rcRowClip = rcText;
            if (nIndex == m_nCurSel) {
                // The bar stops short of the scroll bar, and its colours are the complements of
                // the list's own, so the selection stands out in any colour scheme.
                const RECT rcHigh{m_rcRect.left, y, m_rcRect.right - BarWidth(), y + nRow};
                pCanvas->FillRect(&rcHigh, Complement(m_clrBack, bHalf).GetWord(), DRAW_MODE_OPAQUE, 255);
                clrText = Complement(m_clrFore, bHalf);
                rcRowClip.right = rcHigh.right;
            }
            pCanvas->DrawTextFontClip(pFont, m_rcRect.left + 2, y, m_Items[static_cast<size_t>(nIndex)].strText.c_str(),
                                      clrText.GetWord(), rcRowClip, 1);
        }
    }
    XControlBase::Draw(pCanvas, rcClip);
}

namespace {

bool IsOn(XControlBase* pCtrl, int x, int y)
{
    RECT rc;
    pCtrl->GetRect(&rc);
    // PtInRect leaves out the right and bottom edges, so a point on the border between two
    // neighbours hits only one.
    return PtInRect(&rc, POINT{x, y}) != FALSE;
}

}  // namespace

int XListBox::OnMouseDown(int nButton, int nMods, int x, int y)
{
    if (nButton == MOUSE_LEFT && IsOn(this, x, y)) {
        if (m_pScrollBar && m_pScrollBar->IsVisible() && IsOn(m_pScrollBar, x, y)) {
            // A press on the bar is handed on and ends here, so it neither selects the row beneath
            // nor reaches the base handler.
            m_pScrollBar->OnMouseDown(nButton, nMods, x, y);
            return 0;
        }
        // Below the last item nothing is hit, and the selection stays.
        const int nIndex = IndexFromPoint(x, y);
        if (nIndex >= 0)
            SetCurSel(nIndex);
    }
    return XControlBase::OnMouseDown(nButton, nMods, x, y);
}

int XListBox::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    // While the list holds the capture the bar gets no moves, so a drag that crosses it goes on
    // selecting.
    if (!HasCapture() && m_pScrollBar && m_pScrollBar->IsVisible() && IsOn(m_pScrollBar, x, y)) {
        m_pScrollBar->OnMouseMove(nButtons, nMods, x, y);
        return 0;
    }
    if (HasCapture() && (nButtons & MOUSE_LEFT)) {
        const int nIndex = IndexFromPoint(x, y);
        const int nTop = GetTopIndex();
        // A drag selects only among rows in view: with top 3 and 8 visible rows, indices 3 to 10.
        // Pulling the pointer below the list does not scroll it.
        if (nIndex >= nTop && nIndex < nTop + m_nVisibleRows)
            SetCurSel(nIndex);
    }
    return XControlBase::OnMouseMove(nButtons, nMods, x, y);
}

int XListBox::OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y)
{
    if (!IsVisible())
        return XControlBase::OnMouseWheel(nButtons, nMods, nDelta, x, y);
    if (!m_pScrollBar)
        return 0;
    // One line for each unit of delta, positive upwards: 3 scrolls up three lines, -2 down two.
    // The selection is not touched.
    for (int i = 0; i < nDelta; ++i)
        m_pScrollBar->LineUp();
    for (int i = 0; i > nDelta; --i)
        m_pScrollBar->LineDown();
    return 0;
}

int XListBox::OnKeyDown(int nKey, int nMods)
{
    XScrollBar* pBar = m_pScrollBar;
    if (!pBar)
        return XControlBase::OnKeyDown(nKey, nMods);
    // Taken before the selection moves, so the tests below compare the new selection with the rows
    // that were showing.
    const int nTop = GetTopIndex();
    switch (nKey) {
    case VK_PRIOR:
        // With 10 selected, 8 visible rows and top 5, the selection becomes 2, which lies above
        // the top, so the bar pages up too. In an empty list SetCurSel refuses the 0.
        SetCurSel(std::max(0, m_nCurSel - m_nVisibleRows));
        if (m_nCurSel < nTop)
            pBar->PageUp();
        return 0;
    case VK_NEXT:
        // In an empty list the minimum is -1, which leaves nothing selected.
        SetCurSel(std::min(GetCount() - 1, m_nCurSel + m_nVisibleRows));
        if (m_nCurSel >= nTop + m_nVisibleRows)
            pBar->PageDown();
        return 0;
    case VK_END:
        SetCurSel(GetCount() - 1);
        pBar->SetPos(pBar->GetMax(), true);
        return 0;
    case VK_HOME:
        SetCurSel(0);
        pBar->SetPos(0, true);
        return 0;
    case VK_UP:
        if (m_nCurSel > 0) {
            SetCurSel(m_nCurSel - 1);
            if (m_nCurSel < nTop)
                pBar->LineUp();
        }
        return 0;
    case VK_DOWN:
        // On the last item the step is refused and the selection stays; with none selected it goes
        // to the first item.
        SetCurSel(m_nCurSel + 1);
        if (m_nCurSel >= nTop + m_nVisibleRows)
            pBar->LineDown();
        return 0;
    default: return XControlBase::OnKeyDown(nKey, nMods);
    }
}

void SetListBoxChildBuilder(PFN_CreateXWindow pfnCreate)
{
    // Has to be set before lists are read from the script, since the reader takes whatever is
    // stored at that moment.
    s_pfnCreateChild = pfnCreate;
}

bool ReadListBoxKeys(XControlBase* pCtrl, IResNode* pNode, PFN_CreateXWindow pfnCreate)
{
    auto* pList = dynamic_cast<XListBox*>(pCtrl);
    if (!pList || !pNode)
        return false;
    IResNode* pFirst = pNode->GetChildCount() > 0 ? pNode->GetChild(0) : nullptr;
    if (pFirst && pfnCreate) {
        XControlBase* pChild = pfnCreate(pList, pFirst, 0, nullptr);
        if (auto* pBar = dynamic_cast<XScrollBar*>(pChild)) {
            // This destroys the bar the constructor made and connects the scripted one in its
            // place.
            pList->SetScrollBar(pBar);
            pBar->SetOwner(pList);
        } else if (pChild) {
            // Only a scroll bar can scroll the list; anything else would be used as one.
            UI_ERROR("CWndSysHelper::CreateXWindow() listbox('%s') first child('%s') is not a scrollbar!",
                     pNode->GetName(), pFirst->GetName());
            pChild->Destroy();
        }
    }
    // The initial items come as one comma-separated string, so an item given this way cannot
    // contain a comma.
    if (const char* szContext = pNode->GetString("context"))
        pList->AddStrings(szContext, ',');
    return true;
}

namespace {

bool ReadListBoxRowKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    return ReadListBoxKeys(pCtrl, pNode, s_pfnCreateChild);
}

}  // namespace

const XWndType g_wndTypeListBox = WndTypeOf<XListBox>("listbox", &ReadListBoxRowKeys);
