/*
 * Lays out rich items in lines, wraps and scrolls them, draws and exports them, and passes the
 * mouse on to them. AddItem puts an item on the last line or a new one and cuts a splittable item
 * that is too wide into pieces; the uncut source goes to m_sources, at the index its pieces carry
 * as their group. Line tops count from the top of the text, and drawing adds the rectangle, scroll
 * offset, margin and line alignment, which hit testing takes off again. A bar position p becomes
 * the scroll offset -p, and UpdateHScroll and UpdateVScroll fit the bars to the layout.
 */
#include "ui/ItemContainer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/RichItem.h"
#include "ui/ScrollBar.h"
#include "ui/UIHelpers.h"

namespace {

// "聊天记录" in GBK: the page title of an exported chat.
constexpr const char* kDefaultTitle = "\xC1\xC4\xCC\xEC\xBC\xC7\xC2\xBC";

// Continuation lines of wrapped text are left-aligned, two pixels apart.
constexpr int kWrapAlign = 0;
constexpr int kWrapSpacing = 2;

void ShowBar(XScrollBar* pBar, bool bShow)
{
    // Show is called only on a real change, as the bars are refreshed on every added item.
    if (pBar->IsVisible() != bShow)
        pBar->Show(bShow);
}

// Hidden, with an empty range parked at 0.
void ParkBar(XScrollBar* pBar)
{
    ShowBar(pBar, false);
    pBar->SetRange(0, 0, false);
    pBar->SetVisibleCount(0);
    pBar->SetPos(0, true);
}

}  // namespace

XItemContainer::XItemContainer()
{
    // A click gives the text the keys, so the arrows and pages reach the vertical bar.
    m_sigClick.connect(this, &XItemContainer::OnClickFocus);
}

XItemContainer::~XItemContainer()
{
    FreeAll();
}

int XItemContainer::IsTransparentAt(int, int)
{
    return 0;
}

XItem* XItemContainer::GetSplitSource(int nGroup) const
{
    // Covers -1, the group of an item that was never cut.
    if (nGroup < 0 || nGroup >= static_cast<int>(m_sources.size()))
        return nullptr;
    return m_sources[static_cast<size_t>(nGroup)];
}

void XItemContainer::FreeAll()
{
    // Pieces go with their lines, while the uncut sources stand in no line and are released from
    // their own list. Both lists end empty, so the destructor can run this again after Release.
    for (XLine* pLine : m_lines) {
        pLine->ReleaseItems();
        delete pLine;
    }
    m_lines.clear();
    for (XItem* pSource : m_sources)
        pSource->Release();
    m_sources.clear();
}

void XItemContainer::Release()
{
    // The bars belong to the view and may have gone before us; their signals forget us either
    // way, so they are only let go of here.
    m_pHBar = nullptr;
    m_pVBar = nullptr;
    FreeAll();
    XControlBase::Release();
}

// ---- layout ----

int XItemContainer::GetAlignOffset(const XLine* pLine) const
{
    // With a layout width of 200 and 120 used, a centred line starts at 40 and a right-aligned one
    // at 80.
    switch (pLine->GetAlign()) {
    case 1:
        return (m_nLayoutWidth - pLine->GetUsedWidth()) / 2;
    case 2:
        return m_nLayoutWidth - pLine->GetUsedWidth();
    default:
        return 0;
    }
}

XLine* XItemContainer::OpenLine(int nAlign, int nSpacing)
{
    auto* pLine = new XLine(nAlign, this);
    pLine->SetSpacing(nSpacing);
    // The top is fixed from the height the line above has now, so that line must be filled before
    // the next is opened: top 20, height 16 and spacing 2 put this one at 38. GetLastLine has to
    // be asked before the push, or it would return the new line itself.
    if (XLine* pPrev = GetLastLine())
        pLine->SetTop(pPrev->GetTop() + pPrev->GetHeight() + pPrev->GetSpacing());
    pLine->SetLayoutWidth(m_nLayoutWidth);
    m_lines.push_back(pLine);
    return pLine;
}

bool XItemContainer::NewLine(int nAlign, int nSpacing)
{
    OpenLine(nAlign, nSpacing);
    return true;
}

void XItemContainer::RemoveLastLine()
{
    if (m_lines.empty())
        return;
    XLine* pLine = m_lines.back();
    m_lines.pop_back();
    pLine->ReleaseItems();
    delete pLine;
}

int XItemContainer::ContentBottom() const
{
    const XLine* pLine = GetLastLine();
    return pLine ? pLine->GetTop() + pLine->GetHeight() + pLine->GetSpacing() : 0;
}

bool XItemContainer::AddItem(XItem* pItem, int bNewLine, int nAlign, int nSpacing)
{
    // On true the item belongs to the container, in a line or in m_sources. On false it was not
    // taken and stays with the caller.
    if (!pItem || !pItem->IsValid())
        return false;
    XLine* pLine = nullptr;
    if (bNewLine || m_lines.empty()) {
        pLine = OpenLine(nAlign, nSpacing);
        // Also set when the first line had to be opened, so the branch for items too large further
        // down knows that the line holds nothing else. Alignment and spacing count only when a
        // line is opened; an item joining the last line leaves that line's own settings alone.
        bNewLine = 1;
    } else {
        pLine = m_lines.back();
    }
    int nFree = m_nLayoutWidth - pLine->GetUsedWidth();

    if (!m_bAutoWrap) {
        pLine->AddItem(pItem);
        // Without wrapping the layout grows to the widest line, and the horizontal bar covers what
        // goes past the view.
        m_nLayoutWidth = std::max(m_nLayoutWidth, pLine->GetUsedWidth());
    } else if (nFree >= pItem->GetWidth()) {
        pLine->AddItem(pItem);
    } else if (pItem->CanSplit()) {
        // Pieces name their source by the index it takes once the last piece is placed.
        const int nGroup = static_cast<int>(m_sources.size());
        bool bSplit = false;
        XItem* pCur = pItem;
        // Each turn fills what is left of the current line and carries the rest to a new one. With
        // a layout width of 100, 70 of it used and an item of 250, the pieces are about 30, 100,
        // 100 and 20 wide, depending on where the characters end.
        while (nFree < pCur->GetWidth()) {
            XItem* pLeft = nullptr;
            XItem* pRight = nullptr;
            // A line that already overflows has negative room left, which is passed on as 0.
            pCur->Split(std::max(0, nFree), pLeft, pRight);
            const bool bEmptyLine = pLine->GetItemCount() == 0;
            // Narrower than its first character, an empty line still takes that character:
            // moving on to yet another line would never end.
            if (!pLeft && bEmptyLine)
                pCur->SplitFirstChar(pLeft, pRight);
            if (!pLeft && bEmptyLine)
                break;  // one character left, wider than the line: it overflows
            if (pLeft) {
                // HEAD says the text goes on in the next piece, TAIL that it continues an earlier
                // one. PiecesOf follows these marks to gather the pieces again.
                pLeft->SetFlag(ITEM_FLAG_HEAD);
                pLeft->SetGroup(nGroup);
                pLine->AddItem(pLeft);
                pRight->SetFlag(ITEM_FLAG_TAIL);
                pRight->SetGroup(nGroup);
                // A piece cut again lives on in its two halves.
                if (pCur != pItem)
                    pCur->Release();
                bSplit = true;
            }
            pLine = OpenLine(kWrapAlign, kWrapSpacing);
            nFree = m_nLayoutWidth - pLine->GetUsedWidth();
            // When nothing fits on a line already in use there is no left piece, and nothing is
            // marked or released; pRight then has to carry the whole text to the new line.
            pCur = pRight;
        }
        pLine->AddItem(pCur);
        // Only a cut item is listed, and it lands at index nGroup, as nothing was pushed
        // meanwhile. One that moved whole to a new line stands in that line itself, and listing it
        // too would release it twice.
        if (bSplit)
            m_sources.push_back(pItem);
    } else {
        if (bNewLine) {
            OutputDebugString("item cannot split and item is too large!\r\n");
            // The line was opened for this item alone, so it is taken away again.
            RemoveLastLine();
            return false;
        }
        pLine = OpenLine(nAlign, nSpacing);
        pLine->AddItem(pItem);
    }

    m_nLayoutHeight = pLine->GetTop() + pLine->GetHeight() + pLine->GetSpacing();
    // Lines made earlier need the new width too, as this item may have widened the layout and
    // items centred by themselves are placed by their line's layout width.
    for (XLine* pEach : m_lines)
        pEach->SetLayoutWidth(m_nLayoutWidth);
    UpdateHScroll();
    UpdateVScroll();
    Invalidate(nullptr);
    return true;
}

void XItemContainer::RemoveFirstLines(int nCount)
{
    if (nCount < 1)
        return;
    if (nCount >= GetLineCount()) {
        FreeAll();
        m_nHoverLine = m_nHoverItem = -1;
        UpdateVScroll();
        Invalidate(nullptr);
        return;
    }
    const size_t n = static_cast<size_t>(nCount);
    const XLine* pLastGone = m_lines[n - 1];
    const int nShift = pLastGone->GetTop() + pLastGone->GetHeight() + pLastGone->GetSpacing();

    // The highest group that only the removed lines name; a head piece ending the last removed
    // line still has its text going on below, so its group stays.
    int nHighest = -1;
    bool bFound = false;
    // Groups rise through the text, so the first one met from the end is the highest. If the last
    // removed piece is a HEAD of group 3, groups 0 to 2 go and group 3 becomes 0; if it is a HEAD
    // of group 0, the result is -1 and no source goes.
    for (size_t l = n; l-- > 0 && !bFound;) {
        const XLine* pLine = m_lines[l];
        for (int i = pLine->GetItemCount() - 1; i >= 0; --i) {
            XItem* pItem = pLine->GetItem(i);
            if (pItem->GetGroup() == -1)
                continue;
            nHighest = pItem->GetGroup();
            if (l == n - 1 && i == pLine->GetItemCount() - 1 && (pItem->GetFlags() & ITEM_FLAG_HEAD))
                --nHighest;
            bFound = true;
            break;
        }
    }

    XLine* pFirstKept = m_lines[n];
    if (pFirstKept->GetItemCount() > 0) {
        XItem* pHead = pFirstKept->GetItem(0);
        // The pieces before it are about to go, so it becomes the first of its source; otherwise
        // PiecesOf would go on looking backwards from it.
        if (pHead->GetFlags() & ITEM_FLAG_TAIL)
            pHead->ClearFlag(ITEM_FLAG_TAIL);
    }
    for (size_t l = n; l < m_lines.size(); ++l) {
        XLine* pLine = m_lines[l];
        pLine->SetTop(pLine->GetTop() - nShift);
        if (nHighest < 0)
            continue;
        // Groups are indices into m_sources, so they drop by the number of sources taken from its
        // front below. Both steps must use the same count, or a click would reach the wrong
        // source.
        for (XItem* pItem : pLine->GetItems())
            if (pItem->GetGroup() != -1)
                pItem->SetGroup(pItem->GetGroup() - (nHighest + 1));
    }
    for (size_t l = 0; l < n; ++l) {
        m_lines[l]->ReleaseItems();
        delete m_lines[l];
    }
    m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(n));
    if (nHighest >= 0) {
        const auto nGone = static_cast<std::ptrdiff_t>(nHighest + 1);
        for (auto it = m_sources.begin(); it != m_sources.begin() + nGone; ++it)
            (*it)->Release();
        m_sources.erase(m_sources.begin(), m_sources.begin() + nGone);
    }
    m_nLayoutHeight -= nShift;

    // A hovered item that went with its line is gone, not to be told it was left.
    if (m_nHoverLine < nCount)
        m_nHoverLine = m_nHoverItem = -1;
    else
        m_nHoverLine -= nCount;
    UpdateVScroll();
    Invalidate(nullptr);
}

void XItemContainer::Clear()
{
    RemoveFirstLines(GetLineCount());
    m_nHoverLine = m_nHoverItem = -1;
    // Unwrapped lines may have widened the layout; the next text starts from the width of the view
    // again.
    m_nLayoutWidth = GetWidth() - 2 * m_nMargin;
    m_nLayoutHeight = GetHeight() - 2 * m_nMargin;
    SetScrollPos(0, 0);
    UpdateHScroll();
    UpdateVScroll();
}

void XItemContainer::SetRect(const RECT& rc)
{
    XControlBase::SetRect(rc);
    // Lines already made keep their breaks; the new width is used for items added from now on.
    m_nLayoutWidth = GetWidth() - 2 * m_nMargin;
    m_nLayoutHeight = GetHeight() - 2 * m_nMargin;
    UpdateHScroll();
    UpdateVScroll();
}

// ---- scrolling ----

void XItemContainer::SetScrollPos(int x, int y)
{
    m_nScrollX = x;
    m_nScrollY = y;
    Invalidate(nullptr);
}

void XItemContainer::OnHScroll(int* pPos)
{
    // Position 30 gives the offset -30, which draws the text 30 pixels further left.
    m_nScrollX = -*pPos;
    Invalidate(nullptr);
}

void XItemContainer::OnVScroll(int* pPos)
{
    m_nScrollY = -*pPos;
    Invalidate(nullptr);
}

void XItemContainer::DetachBar(XScrollBar*& pBar)
{
    if (!pBar)
        return;
    // Both ends drop the connection, the bar's signal and this object's own record of it. The
    // pointer comes by reference, so the member itself becomes null.
    pBar->m_sigPosChanged.slot_disconnect(this);
    signal_disconnect(&pBar->m_sigPosChanged);
    pBar = nullptr;
}

void XItemContainer::SetHScrollBar(XScrollBar* pBar)
{
    // Connected twice, the text would move twice as far.
    if (pBar == m_pHBar)
        return;
    // Worked out on a copy: the old bar's height is given back before the new one's is taken. A
    // bottom of 200 with an old bar of 12 and a new one of 16 goes to 212, then to 196.
    RECT rc = m_rcRect;
    if (m_pHBar) {
        rc.bottom += m_pHBar->GetHeight();
        DetachBar(m_pHBar);
    }
    m_pHBar = pBar;
    if (pBar) {
        // The text leaves room for the bar under it.
        rc.bottom -= pBar->GetHeight();
        pBar->m_sigPosChanged.connect(this, &XItemContainer::OnHScroll);
        pBar->UpdateLayout();
    }
    // Runs after m_pHBar is set, so the UpdateHScroll inside it already sets up the new bar. The
    // vertical bar is then stretched to the same top and bottom as the text.
    SetRect(rc);
    if (m_pVBar) {
        RECT rcBar;
        m_pVBar->GetRect(&rcBar);
        rcBar.top = rc.top;
        rcBar.bottom = rc.bottom;
        m_pVBar->SetRect(rcBar);
        m_pVBar->UpdateLayout();
    }
}

void XItemContainer::SetVScrollBar(XScrollBar* pBar)
{
    if (pBar == m_pVBar)
        return;
    DetachBar(m_pVBar);
    m_pVBar = pBar;
    if (pBar) {
        pBar->m_sigPosChanged.connect(this, &XItemContainer::OnVScroll);
        pBar->UpdateLayout();
    }
    // The bar shows the text as it stands.
    UpdateVScroll();
}

void XItemContainer::UpdateHScroll()
{
    if (!m_pHBar)
        return;
    const int nView = GetWidth() - 2 * m_nMargin;
    // How far the layout goes past the view, which is also the last scroll position: a layout of
    // 260 in a view of 200 gives a range of 0 to 60.
    const int nOver = m_nLayoutWidth - nView;
    if (nOver < 1) {
        ParkBar(m_pHBar);
        // An empty range takes its position silently, so the text is moved back here.
        m_nScrollX = 0;
    } else {
        ShowBar(m_pHBar, true);
        m_pHBar->SetVisibleCount(nView);
        m_pHBar->SetRange(0, nOver, true);
    }
    m_pHBar->UpdateLayout();
}

void XItemContainer::UpdateVScroll()
{
    if (m_lines.empty()) {
        if (m_pVBar) {
            ParkBar(m_pVBar);
            m_pVBar->UpdateLayout();
        }
        m_nScrollY = 0;
        return;
    }
    const int nView = GetHeight() - 2 * m_nMargin;
    // Measured from the last line and not from m_nLayoutHeight, which Clear and SetRect set to the
    // height of the view.
    const int nOver = ContentBottom() - nView;
    if (m_pVBar) {
        if (nOver < 1) {
            ParkBar(m_pVBar);
        } else {
            ShowBar(m_pVBar, true);
            m_pVBar->SetVisibleCount(nView);
            m_pVBar->SetRange(0, nOver, true);
        }
        m_pVBar->UpdateLayout();
    }
    // Text that fits shows from its top.
    if (nOver < 1)
        m_nScrollY = 0;
    // The text can get shorter while scrolled down, as when lines are removed. At offset -120 with
    // only 80 to scroll, it is brought back to -80, through the bar if there is one so that both
    // agree.
    if (nOver > 0 && -m_nScrollY > nOver) {
        if (m_pVBar)
            m_pVBar->SetPos(nOver, true);
        else
            m_nScrollY = -nOver;
    }
}

void XItemContainer::ScrollToLine(int nIndex)
{
    if (m_lines.empty() || nIndex < 0)
        return;
    // An index past the end means the last line.
    nIndex = std::min(nIndex, GetLineCount() - 1);
    int y = GetLine(nIndex)->GetTop();
    // No further than the end of the text, nor above its top.
    const int nView = GetHeight() - 2 * m_nMargin;
    // With a text of 300, a view of 100 and a line at 250, the position stops at 200, where the
    // last line sits at the bottom. A text shorter than the view would give a negative position,
    // which the max below turns into 0.
    const int nBottom = ContentBottom();
    if (nBottom < y + nView)
        y = nBottom - nView;
    y = std::max(0, y);
    if (m_pVBar) {
        m_pVBar->SetPos(y, true);
    } else {
        m_nScrollY = -y;
        Invalidate(nullptr);
    }
    UpdateVScroll();
}

// ---- drawing ----

void XItemContainer::InvalidateItem(XLine* pLine, XItem* pItem)
{
    if (!pLine)
        return;
    RECT rc{0, pLine->GetTop(), pLine->GetUsedWidth(), pLine->GetTop() + pLine->GetHeight()};
    if (pItem) {
        const int nWidth = pItem->GetWidth();
        // Centred and right items are drawn by themselves, away from their place in the flow.
        int x = pItem->GetX();
        if (pItem->GetAlign() == 1)
            x = (pLine->GetLayoutWidth() - nWidth) / 2;
        else if (pItem->GetAlign() == 2)
            x = pLine->GetLayoutWidth() - nWidth;
        // Items stand on the bottom edge of their line: one 12 high in a line from 20 to 40 covers
        // 28 to 40.
        rc = RECT{x, rc.bottom - pItem->GetHeight(), x + nWidth, rc.bottom};
    }
    // From text to window coordinates, with the same terms Draw uses; if the two differ, the wrong
    // area is repainted.
    OffsetRect(&rc, m_rcRect.left + m_nScrollX + m_nMargin + GetAlignOffset(pLine),
               m_rcRect.top + m_nScrollY + m_nMargin);
    RECT rcText = m_rcRect;
    InflateRect(&rcText, -m_nMargin, -m_nMargin);
    RECT rcDirty;
    // An item scrolled out of the text area has no overlap with it and causes no repaint.
    if (IntersectRect(&rcDirty, &rc, &rcText))
        Invalidate(&rcDirty);
}

void XItemContainer::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    RECT rcText = m_rcRect;
    InflateRect(&rcText, -m_nMargin, -m_nMargin);
    RECT rcDraw;
    if (!IntersectRect(&rcDraw, &rcClip, &rcText))
        return;
    const int x0 = m_rcRect.left + m_nScrollX + m_nMargin;
    const int y0 = m_rcRect.top + m_nScrollY + m_nMargin;
    for (XLine* pLine : m_lines) {
        const int yTop = y0 + pLine->GetTop();
        // Tops rise from line to line, so lines above the clip are passed over and the first one
        // below it ends the loop.
        if (yTop + pLine->GetHeight() <= rcDraw.top)
            continue;
        if (yTop >= rcDraw.bottom)
            break;
        pLine->Draw(pCanvas, x0 + GetAlignOffset(pLine), yTop, rcDraw, m_nAlpha);
    }
}

void XItemContainer::DrawBackground(ICanvas*, const RECT&) {}

// ---- mouse and keys ----

XItem* XItemContainer::ItemAt(int nLine, int nItem) const
{
    // Takes -1 and any other index out of range, so callers can pass a hover of "none" without
    // testing it first.
    if (nLine < 0 || nLine >= GetLineCount())
        return nullptr;
    const XLine* pLine = GetLine(nLine);
    if (nItem < 0 || nItem >= pLine->GetItemCount())
        return nullptr;
    return pLine->GetItem(nItem);
}

std::vector<XItem*> XItemContainer::PiecesOf(int nLine, int nItem) const
{
    XItem* pItem = ItemAt(nLine, nItem);
    if (!pItem)
        return {};
    const int nGroup = pItem->GetGroup();
    if (nGroup == -1)
        return {pItem};
    // Pieces of one source follow each other over line ends.
    auto prev = [this](int& l, int& i) {
        // Steps to the item before, over empty lines if need be, and changes l and i in place. On
        // false they no longer name an item.
        if (i > 0) {
            --i;
            return true;
        }
        while (--l >= 0)
            if (GetLine(l)->GetItemCount() > 0) {
                i = GetLine(l)->GetItemCount() - 1;
                return true;
            }
        return false;
    };
    auto next = [this](int& l, int& i) {
        if (i + 1 < GetLine(l)->GetItemCount()) {
            ++i;
            return true;
        }
        while (++l < GetLineCount())
            if (GetLine(l)->GetItemCount() > 0) {
                i = 0;
                return true;
            }
        return false;
    };
    int l = nLine;
    int i = nItem;
    for (;;) {
        // The step is tried on copies, because prev moves them even when it finds nothing or lands
        // on an item of another group.
        int pl = l;
        int pi = i;
        if (!(ItemAt(l, i)->GetFlags() & ITEM_FLAG_TAIL) || !prev(pl, pi))
            break;
        XItem* pPrev = ItemAt(pl, pi);
        // Both sides must agree: this piece is a TAIL, and the one before it is a HEAD of the same
        // group.
        if (pPrev->GetGroup() != nGroup || !(pPrev->GetFlags() & ITEM_FLAG_HEAD))
            break;
        l = pl;
        i = pi;
    }
    // Now at the first piece, from which the walk forward collects the rest in reading order.
    // Asked for the second of three pieces, it goes back one and returns all three.
    std::vector<XItem*> pieces{ItemAt(l, i)};
    for (;;) {
        int nl = l;
        int ni = i;
        if (!(ItemAt(l, i)->GetFlags() & ITEM_FLAG_HEAD) || !next(nl, ni))
            break;
        XItem* pNext = ItemAt(nl, ni);
        if (pNext->GetGroup() != nGroup || !(pNext->GetFlags() & ITEM_FLAG_TAIL))
            break;
        pieces.push_back(pNext);
        l = nl;
        i = ni;
    }
    return pieces;
}

void XItemContainer::SetHover(int nLine, int nItem)
{
    // The old pieces are left before the new ones are entered, so moving between two pieces of one
    // source ends with all of them entered.
    for (XItem* pPiece : PiecesOf(m_nHoverLine, m_nHoverItem))
        pPiece->OnMouseLeave();
    if (XItem* pItem = ItemAt(nLine, nItem)) {
        for (XItem* pPiece : PiecesOf(nLine, nItem))
            pPiece->OnMouseEnter();
        SetCursorType(pItem->IsClickable());
    } else {
        SetCursorType(0);
    }
    // Kept as indices and not as pointers, so code that removes lines has to shift or reset them,
    // as RemoveFirstLines does.
    m_nHoverLine = nLine;
    m_nHoverItem = nItem;
}

int XItemContainer::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    XControlBase::OnMouseMove(nButtons, nMods, x, y);
    // The reverse of the sums in Draw: with the rectangle at 100, an offset of -30 and a margin of
    // 2, a mouse at 150 is at 78 in the text.
    const int px = x - m_rcRect.left - m_nScrollX - m_nMargin;
    const int py = y - m_rcRect.top - m_nScrollY - m_nMargin;
    int nLine = -1;
    int nItem = -1;
    for (int l = 0; l < GetLineCount(); ++l) {
        const XLine* pLine = GetLine(l);
        // The first line whose bottom lies below the point is taken, so the gap between two lines
        // belongs to the lower one: with lines at 0 to 16 and 18 to 34, a y of 17 hits the second.
        // Below the last line both indices stay -1.
        if (pLine->GetTop() + pLine->GetHeight() <= py)
            continue;
        nLine = l;
        // Hit by its place in the flow, also for an item drawn centred or right by itself.
        const int xLine = px - GetAlignOffset(pLine);
        for (int i = 0; i < pLine->GetItemCount(); ++i) {
            XItem* pItem = pLine->GetItem(i);
            if (xLine >= pItem->GetX() && xLine < pItem->GetX() + pItem->GetWidth()) {
                nItem = i;
                break;
            }
        }
        break;
    }
    // Tested so that items hear of entering and leaving once, and not on every move inside them.
    if (nLine != m_nHoverLine || nItem != m_nHoverItem)
        SetHover(nLine, nItem);
    return 0;
}

int XItemContainer::OnMouseUp(int nButton, int nMods, int x, int y)
{
    if (nButton == MOUSE_LEFT || nButton == MOUSE_RIGHT) {
        // The click goes to the item the last mouse move found; x and y are only passed on.
        if (XItem* pItem = ItemAt(m_nHoverLine, m_nHoverItem)) {
            const int nGroup = pItem->GetGroup();
            if (nGroup == -1) {
                pItem->OnMouseUp(nButton, x, y, nMods);
            } else {
                // The pieces mark themselves; the source does the click, once and last, since
                // it may clear the text.
                for (XItem* pPiece : PiecesOf(m_nHoverLine, m_nHoverItem))
                    pPiece->OnMouseUp(nButton, x, y, nMods);
                if (XItem* pSource = GetSplitSource(nGroup))
                    pSource->OnMouseUp(nButton, x, y, nMods);
            }
        }
    }
    // A click may have cleared the text by now, so no item or hover index read above may be used
    // from here on.
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

int XItemContainer::OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y)
{
    if (!m_pVBar || !m_pVBar->IsEnabled())
        return XControlBase::OnMouseWheel(nButtons, nMods, nDelta, x, y);
    // One line for each unit of nDelta: -3 moves three lines down, 2 moves two up. Only the loop
    // that fits the sign runs, and neither does for 0.
    for (int n = nDelta; n < 0; ++n)
        m_pVBar->LineDown();
    for (int n = nDelta; n > 0; --n)
        m_pVBar->LineUp();
    return 0;
}

int XItemContainer::OnKeyDown(int nKey, int nMods)
{
    // Without a vertical bar no key is handled here, and -1 is returned.
    return m_pVBar ? m_pVBar->OnKeyDown(nKey, nMods) : -1;
}

// ---- HTML ----

bool XItemContainer::ExportHtml(const char* szPath, const char* szTitle, CColor16 clrBack)
{
    if (!szPath || !*szPath)
        return false;
    // Binary: the texts carry their own CR LF.
    FILE* pFile = std::fopen(szPath, "wb");
    if (!pFile)
        return false;
    std::fputs("<html>\r\n\r\n<head>\r\n"
               "<meta http-equiv=\"Content-Language\" content=\"zh-cn\">\r\n"
               "<meta name=\"GENERATOR\" content=\"Microsoft FrontPage 5.0\">\r\n"
               "<meta name=\"ProgId\" content=\"FrontPage.Editor.Document\">\r\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
               "<title>",
               pFile);
    // Chat lines and titles are the player's text: escaped, they stay text in the page.
    WriteHtmlEscaped(pFile, szTitle ? szTitle : kDefaultTitle);
    char szBack[8];
    FormatColourHex(szBack, sizeof(szBack), clrBack);
    std::fprintf(pFile, "</title>\r\n</head>\r\n\r\n<body bgcolor=\"#%s\">\r\n", szBack);
    for (XLine* pLine : m_lines)
        pLine->ExportHtml(pFile);
    std::fputs("\r\n</body>\r\n\r\n</html>", pFile);
    // Read before fclose, after which the stream may not be touched. fclose writes out what is
    // still buffered and can fail itself, so success needs both.
    const bool bWritten = !std::ferror(pFile);
    return std::fclose(pFile) == 0 && bWritten;
}

// ---- window script ----

namespace {

bool ReadItemContainerKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    // The reader gets a base pointer; a control of another type, or null, gives null here and ends
    // in false.
    auto* pContainer = dynamic_cast<XItemContainer*>(pCtrl);
    if (!pContainer || !pNode)
        return false;
    int n = 0;
    pNode->GetInt("margin", &n, 2);
    pContainer->SetMargin(n);
    pNode->GetInt("autowrap", &n, 0);
    pContainer->SetAutoWrap(n);
    // The rectangle came before the margin: the text area is laid out inside it again.
    RECT rc;
    pContainer->GetRect(&rc);
    pContainer->SetRect(rc);
    return true;
}

}  // namespace

// Ties the script name "itemcontainer" to this class and to the key reader above.
const XWndType g_wndTypeItemContainer = WndTypeOf<XItemContainer>("itemcontainer", &ReadItemContainerKeys);
