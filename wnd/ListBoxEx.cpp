/*
 * Turns mouse positions into rows and passes presses, releases, moves and row drawing to the
 * listener, while the base list box keeps the items. The mouse methods share RowFromPoint, whose
 * answer may lie outside the items, so each checks it against the count before selecting or
 * reading data. Only OnMouseDown writes the last press, which it needs to tell a double click from
 * a click.
 */
#include "wnd/ListBoxEx.h"

#include <algorithm>

#include "platform/win/WinApi.h"
#include "ui/ScrollBar.h"
#include "ui/UIHelpers.h"
#include "ui/WndSysHelper.h"

bool XListBoxEx::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    if (!pParent || !pNode)
        return false;
    SetParent(pParent);
    CWndSysHelper::CreateStockProperty(this, pNode, nIndex);
    pParent->AddChild(this);
    return true;
}

int XListBoxEx::RowFromPoint(int y)
{
    const int nRow = GetRowHeight();
    if (nRow <= 0)
        return -1;
    // With top row 3 and rows 20 high, a point 45 below the top edge gives 3 + 2 = 5.
    return ClampToInt32(int64_t{GetTopIndex()} + (int64_t{y} - m_rcRect.top) / nRow);
}

bool XListBoxEx::IsOnScrollBar(int x, int y)
{
    if (!m_pScrollBar || !m_pScrollBar->IsVisible())
        return false;
    RECT rc;
    m_pScrollBar->GetRect(&rc);
    return PtInRect(&rc, POINT{x, y}) != FALSE;
}

void XListBoxEx::UpdateScroll(int nTop)
{
    const int nRow = GetRowHeight();
    // Whole rows only: a height of 100 with rows of 18 shows 5, so 10 items give a range of 0 to
    // 5.
    const int nVisible = nRow > 0 ? GetHeight() / nRow : 0;
    if (!m_pScrollBar)
        return;
    if (nVisible < GetCount()) {
        m_pScrollBar->SetRange(0, GetCount() - nVisible, true);
        m_pScrollBar->SetPos(nTop, true);
        m_pScrollBar->Show(true);
    } else {
        m_pScrollBar->Hide();
        // Without a bar the user could not scroll back, so the list must return to its first row.
        SetTopIndex(0);
    }
    m_pScrollBar->UpdateLayout();
}

int XListBoxEx::OnMouseDown(int nButton, int nMods, int x, int y)
{
    // The bar's own presses scroll; they pick no row.
    if (IsOnScrollBar(x, y))
        return XListBox::OnMouseDown(nButton, nMods, x, y);
    const int nRow = RowFromPoint(y);
    if (nRow < 0 || nRow >= GetCount())
        return 0;
    const uint32_t uNow = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The double click does not renew the stored press, so presses at 0, 150 and 300 ms give a
    // click and two double clicks, and one at 450 is a click again.
    if (m_pListener && nButton == m_nLastButton && nRow == m_nLastRow && uNow - m_uLastPress < DOUBLE_CLICK_MS) {
        // The same press again: a double click only, which selects nothing.
        m_pListener->OnListBoxDblClick(nButton, nRow, RowData(nRow));
        return 0;
    }
    m_nLastButton = nButton;
    m_uLastPress = uNow;
    m_nLastRow = nRow;
    const int nAnswer = XListBox::OnMouseDown(nButton, nMods, x, y);
    // Selected before the listener is told, so that it finds the new selection in place.
    SetCurSel(nRow);
    if (m_pListener)
        m_pListener->OnListBoxClick(nButton, nRow, RowData(nRow));
    return nAnswer;
}

int XListBoxEx::OnMouseUp(int nButton, int nMods, int x, int y)
{
    const int nRow = RowFromPoint(y);
    // Told for a row outside the items too, with data 0.
    if (m_pListener)
        m_pListener->OnListBoxMouseUp(nButton, nRow, RowData(nRow));
    const int nAnswer = XControlBase::OnMouseUp(nButton, nMods, x, y);
    // The count is read after the listener has run, in case it took rows away.
    if (nRow >= 0 && nRow < GetCount())
        SetCurSel(nRow);
    return nAnswer;
}

int XListBoxEx::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    const int nRow = RowFromPoint(y);
    const bool bOnRow = nRow >= 0 && nRow < GetCount() && !IsOnScrollBar(x, y);
    // The cursor changes only over a row that a press would pick.
    SetCursorType(bOnRow ? 1 : 0);
    if (m_pListener)
        m_pListener->OnListBoxHover(nRow, RowData(nRow));
    return XListBox::OnMouseMove(nButtons, nMods, x, y);
}

void XListBoxEx::Draw(ICanvas* pCanvas, const RECT&)
{
    const int nRow = GetRowHeight();
    if (!m_pListener || nRow <= 0)
        return;
    const int64_t llRight = int64_t{m_rcRect.left} + 1 + (int64_t{GetWidth()} - 2) - BarWidth();
    const int nTop = GetTopIndex();
    for (int nIndex = nTop; nIndex < GetCount(); ++nIndex) {
        const int64_t llTop = m_rcRect.top + int64_t{nIndex - nTop} * nRow;
        // A row that would not fit whole ends the drawing, in step with the count in UpdateScroll.
        if (llTop + nRow > m_rcRect.bottom)
            break;
        const RECT rcRow = ClampToRect(int64_t{m_rcRect.left} + 1, llTop, llRight, llTop + nRow);
        RECT rcSeen;
        // A row left with no width, as in a list narrower than its bar, is not handed on.
        if (!IntersectRect(&rcSeen, &rcRow, &m_rcRect))
            continue;
        m_pListener->OnListBoxDrawRow(pCanvas, rcRow, nIndex, GetItemData(nIndex));
    }
}
