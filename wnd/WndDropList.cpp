/*
 * Fills a pop-up list with an owner's texts, sizes it to them and sends the chosen row back. Fill
 * remembers the owner and the reply message, hovering sets m_nHover, and a mouse release uses all
 * three to answer. SetRect and Show pass the window's state on to its children and tolerate being
 * called before Create has found them.
 */
#include "wnd/WndDropList.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/Color16.h"
#include "engine/Canvas.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndMgr.h"

namespace {

constexpr int OPAQUE_ALPHA = 255;
// The text's room left and right of the widest row.
constexpr int TEXT_MARGIN = 8;

}  // namespace

bool CWndDropList::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pBack = find.Get<XControlBase>(CHILD_BACK);
    m_pList = find.Get<XListBoxEx>(CHILD_LIST);
    if (!find.IsComplete())
        return false;
    m_pList->SetListener(this);
    m_pList->SetRowHeight(ROW_HEIGHT);
    // SetRect passes over children that are not yet found, so the same rectangle is applied again
    // to place them.
    SetRect(m_rcRect);
    Show(false);
    return true;
}

int CWndDropList::OnWndEvent(int nEvent, intptr_t a, intptr_t b)
{
    Fill(static_cast<int>(a), nEvent, reinterpret_cast<const void*>(b));
    return 1;
}

void CWndDropList::Fill(int nOwner, int nReply, const void* pTexts)
{
    m_pList->ResetContent();
    m_nOwner = nOwner;
    m_nReply = nReply;
    static const std::vector<std::string> s_none;
    const std::vector<std::string>& texts = pTexts ? *static_cast<const std::vector<std::string>*>(pTexts) : s_none;
    // Only the height is capped; a longer list keeps all its rows. With 25 texts the window is 2 *
    // 3 + 10 * 20 = 206 high, with 3 texts 66.
    const int nRows = static_cast<int>(std::min<size_t>(texts.size(), MAX_ROWS));
    RECT rc = m_rcRect;
    rc.bottom = rc.top + 2 * LIST_INSET + nRows * ROW_HEIGHT;
    int nWidest = 0;
    ITTFont* pFont = GetFont();
    for (const std::string& str : texts) {
        m_pList->AddItem(str.c_str(), 0);
        if (pFont)
            nWidest = std::max(nWidest, pFont->GetTextWidth(str.c_str()));
    }
    // A widest text of 100 makes the window 108 wide, and the inset on both sides leaves the list
    // 102.
    rc.right = rc.left + TEXT_MARGIN + nWidest;
    SetRect(rc);
    m_pList->UpdateScroll(0);
    // The old hover row belongs to the previous texts; -1 keeps a release from choosing before a
    // row is hovered.
    m_nHover = -1;
}

void CWndDropList::SetRect(const RECT& rc)
{
    XMainWnd::SetRect(rc);
    if (m_pBack)
        m_pBack->SetRect(rc);
    if (m_pList)
        m_pList->SetRect(
            RECT{rc.left + LIST_INSET, rc.top + LIST_INSET, rc.right - LIST_INSET, rc.bottom - LIST_INSET});
}

int CWndDropList::Show(bool bShow)
{
    const int nShown = XMainWnd::Show(bShow);
    if (m_pList)
        m_pList->Show(bShow);
    return nShown;
}

void CWndDropList::OnActivate(bool bActive)
{
    XMainWnd::OnActivate(bActive);
    if (!bActive && IsVisible())
        g_pWndMgr->ShowWnd(GetID(), false);
}

void CWndDropList::OnListBoxDrawRow(ICanvas* pCanvas, const RECT& rcRow, int nRow, int)
{
    if (nRow == m_nHover)
        pCanvas->FillRect(&rcRow, CColor16(HOVER_FILL).GetWord(), DRAW_MODE_OPAQUE, OPAQUE_ALPHA);
    ITTFont* pFont = GetFont();
    const char* szText = m_pList->GetText(nRow);
    if (!pFont || !szText)
        return;
    const int x = rcRow.left + (rcRow.right - rcRow.left - pFont->GetTextWidth(szText)) / 2;
    const int y = rcRow.top + (rcRow.bottom - rcRow.top - pFont->GetHeight()) / 2;
    pCanvas->DrawTextFontClip(pFont, x, y, szText, CColor16(TEXT_COLOUR).GetWord(), rcRow, 0);
}

void CWndDropList::OnListBoxMouseUp(int, int, int)
{
    // Closed before the reply, so that this call cannot hide the list again if the owner reopens
    // it in answer. The hovered row counts, not the row of the release; without one, or without an
    // owner, the list just closes.
    g_pWndMgr->ShowWnd(GetID(), false);
    if (m_nOwner <= 0 || m_nHover < 0 || m_nHover >= m_pList->GetCount())
        return;
    g_pWndMgr->SendWndMsg(m_nOwner, m_nReply, reinterpret_cast<intptr_t>(m_pList->GetText(m_nHover)), m_nHover);
}
