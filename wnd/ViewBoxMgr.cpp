/*
 * Builds a grid of item boxes from a script node and gives access to them by index. Create reads
 * the layout first and then makes the boxes, either by repeating one template over rows and
 * columns or from one child node per box. A box's index is also its position in m_vBoxes, and the
 * lookups of adapters, goods and skills go through GetBox, which answers null outside the range.
 */
#include "wnd/ViewBoxMgr.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/UIHelpers.h"
#include "ui/WndSysHelper.h"
#include "wnd/ItemBox.h"
#include "wnd/ItemBoxAdapter.h"

// The base answers 0, not consumed, to the mouse, so a handler overrides just the events it needs.
int XViewBoxHandler::OnMouseDown(int, int, int, int, int)
{
    return 0;
}

int XViewBoxHandler::OnMouseMove(int, int, int, int, int)
{
    return 0;
}

int XViewBoxHandler::OnMouseUp(int, int, int, int, int)
{
    return 0;
}

void XViewBoxHandler::OnMouseEnter(int) {}

void XViewBoxHandler::OnMouseLeave(int) {}

namespace {

POINT ReadPair(IResNode* pNode, const char* szKey)
{
    int xy[2] = {};
    // With fewer than two numbers the whole pair is 0, 0, even if one was read.
    return pNode->GetIntArray(szKey, xy, 2) >= 2 ? POINT{xy[0], xy[1]} : POINT{0, 0};
}

}  // namespace

bool XViewBoxMgr::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    if (!pParent || !pNode)
        return false;
    SetParent(pParent);
    CWndSysHelper::CreateStockProperty(this, pNode, nIndex);
    m_nAlignX = pNode->GetValue("ItemAlignX", 0);
    m_ptGap = ReadPair(pNode, "offset");
    // Rows come first: a size of 4, 8 is four rows of eight boxes.
    const POINT ptSize = ReadPair(pNode, "size");
    m_nRows = ptSize.x;
    m_nColumns = ptSize.y;
    const POINT ptBox = ReadPair(pNode, "itemsize");
    m_nBoxW = ptBox.x;
    m_nBoxH = ptBox.y;
    // Needs the alignment, gap, counts and box size read above, which CellRect uses. It may make
    // no boxes, and Create still returns true.
    MakeBoxes(pNode);
    pParent->AddChild(this);
    return true;
}

void XViewBoxMgr::MakeBoxes(IResNode* pNode)
{
    if (pNode->GetValue("autocreate", 1) != 0) {
        IResNode* pTemplate = pNode->GetChildCount() > 0 ? pNode->GetChild(0) : nullptr;
        if (!pTemplate || m_nRows <= 0 || m_nColumns <= 0)
            return;
        // A box's index is a container location, one byte.
        if (int64_t{m_nRows} * m_nColumns > MAX_BOXES) {
            // 256 boxes still pass. The product is taken in 64 bits, as 65536 x 65536 would not
            // fit in an int.
            UI_ERROR("XViewBoxMgr::Create, %d x %d boxes, more than %d", m_nRows, m_nColumns, MAX_BOXES);
            return;
        }
        for (int nRow = 0; nRow < m_nRows; ++nRow) {
            for (int nColumn = 0; nColumn < m_nColumns; ++nColumn) {
                // Counted row by row: with 8 columns, row 2 and column 3 give 19.
                const int k = nRow * m_nColumns + nColumn;
                auto* pBox = new XItemBox;
                pBox->Create(this, pTemplate, k);
                // The boxes share one template, so the cell is what sets them apart on the screen.
                pBox->SetRect(CellRect(nColumn, nRow));
                pBox->SetIndex(k);
                pBox->SetGrid(this);
                m_vBoxes.push_back(pBox);
            }
        }
        return;
    }
    // Here a box is made from its own node and CellRect is not used; children past the 256th are
    // left out.
    const int nCount = std::min(pNode->GetChildCount(), MAX_BOXES);
    for (int i = 0; i < nCount; ++i) {
        IResNode* pChild = pNode->GetChild(i);
        // Stopping, not skipping, keeps index and position in m_vBoxes equal.
        if (!pChild)
            break;
        auto* pBox = new XItemBox;
        pBox->Create(this, pChild, i);
        pBox->SetIndex(i);
        pBox->SetGrid(this);
        m_vBoxes.push_back(pBox);
    }
}

RECT XViewBoxMgr::CellRect(int nColumn, int nRow) const
{
    // A script's sizes and gaps may be anything: worked out in 64 bits.
    const int64_t llStepX = int64_t{m_nBoxW} + m_ptGap.x;
    const int64_t llStepY = int64_t{m_nBoxH} + m_ptGap.y;
    int64_t llLeft = m_rcRect.left + llStepX * nColumn;
    if (m_nAlignX == ALIGN_CENTRE) {
        // One gap fewer than columns: 5 boxes of 40 with gaps of 4 take 216. In a grid 300 wide
        // the row starts at 150 - 108 = 42.
        const int64_t llRowW = int64_t{m_nBoxW} * m_nColumns + int64_t{m_ptGap.x} * (m_nColumns - 1);
        const int64_t llGridW = int64_t{m_rcRect.right} - m_rcRect.left;
        llLeft = m_rcRect.left + llGridW / 2 - llRowW / 2 + llStepX * nColumn;
    }
    const int64_t llTop = m_rcRect.top + llStepY * nRow;
    return ClampToRect(llLeft, llTop, llLeft + m_nBoxW, llTop + m_nBoxH);
}

int XViewBoxMgr::IsTransparentAt(int x, int y)
{
    // Gaps between the boxes belong to the grid too; the right and bottom edges do not, as
    // PtInRect leaves them out.
    return PtInRect(&m_rcRect, POINT{x, y}) ? 0 : 1;
}

int XViewBoxMgr::Show(bool bShow)
{
    for (XItemBox* pBox : m_vBoxes)
        pBox->Show(bShow);
    return XControl::Show(bShow);
}

void XViewBoxMgr::SetHandler(XViewBoxHandler* pHandler)
{
    m_pHandler = pHandler;
    if (pHandler)
        pHandler->SetGrid(this);
}

XItemBox* XViewBoxMgr::GetBox(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetBoxCount() ? m_vBoxes[static_cast<size_t>(nIndex)] : nullptr;
}

XItemBoxAdapter* XViewBoxMgr::GetAdapter(int nIndex) const
{
    XItemBox* pBox = GetBox(nIndex);
    return pBox ? pBox->GetAdapter() : nullptr;
}

CGoods* XViewBoxMgr::GetGoods(int nIndex) const
{
    XItemBox* pBox = GetBox(nIndex);
    return pBox ? pBox->GetGoods() : nullptr;
}

CSkill* XViewBoxMgr::GetSkill(int nIndex) const
{
    XItemBox* pBox = GetBox(nIndex);
    return pBox ? pBox->GetSkill() : nullptr;
}

void XViewBoxMgr::SetHighlight(int nIndex, bool bOn)
{
    // Tested before GetBox, which would find no box at -1. Other indices out of range change
    // nothing.
    if (nIndex == -1) {
        for (XItemBox* pBox : m_vBoxes)
            pBox->SetHighlight(bOn);
    } else if (XItemBox* pBox = GetBox(nIndex)) {
        pBox->SetHighlight(bOn);
    }
}
