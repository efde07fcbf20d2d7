// The window manager's carried item: drag and drop rides on the cursor.
#include "common/CursorItem.h"
#include "ui/Cursor.h"
#include "ui/Desktop.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

// Null when there is no desktop or it has no current cursor; callers treat both as nothing
// carried.
XCursor* CurrentCursor()
{
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop ? pDesktop->GetCurCursor() : nullptr;
}

}  // namespace

void CWndMgr::SetCursorItem(IBitmap* pPicture, CCursorItem* pItem)
{
    XCursor* pCursor = CurrentCursor();
    if (!pCursor) {
        // Nobody could carry it, and the caller has handed it over.
        delete pItem;
        return;
    }
    // Read before it is overwritten, as the old item can be deleted only through this pointer.
    // Setting the item already carried just changes its picture: old and new are the same and
    // nothing is deleted.
    CCursorItem* pOld = pCursor->GetItemData();
    pCursor->SetItemPicture(pPicture);
    pCursor->SetItemData(pItem);
    // Stored first: the old item is no longer carried while it dies.
    if (pOld != pItem)
        delete pOld;
    XDesktop* pDesktop = XDesktop::Current();
    // The windows are told after the swap, so one that asks GetCursorItem sees the new item.
    for (WndId eId : WND_CREATE_ORDER)
        if (XControlBase* pWnd = pDesktop->GetChild(ToInt(eId)))
            pWnd->OnCursorItemChanged();
}

void CWndMgr::SetCursorItemByIndex(int nCursor, CCursorItem* pItem)
{
    XDesktop* pDesktop = XDesktop::Current();
    XCursor* pCursor = pDesktop ? pDesktop->GetCursor(nCursor) : nullptr;
    // An item without a picture is still handed over, and with it the ownership.
    SetCursorItem(pCursor ? pCursor->GetImage() : nullptr, pItem);
}

CCursorItem* CWndMgr::GetCursorItem()
{
    XCursor* pCursor = CurrentCursor();
    return pCursor ? pCursor->GetItemData() : nullptr;
}

int32_t CWndMgr::GetCursorItemType()
{
    CCursorItem* pItem = GetCursorItem();
    return pItem ? pItem->GetType() : CURSOR_ITEM_NONE;
}

bool CWndMgr::HasHoverCtrl()
{
    XDesktop* pDesktop = XDesktop::Current();
    return pDesktop && pDesktop->GetHoverCtrl();
}

CGoods* CWndMgr::GetCursorThing()
{
    CCursorItem* pItem = GetCursorItem();
    if (!pItem || pItem->GetType() != CURSOR_ITEM_GOODS)
        return nullptr;
    // The data is read as an adapter only after the type check, and its object as goods only after
    // the kind check.
    auto* pAdapter = reinterpret_cast<XItemBoxAdapter*>(pItem->GetData());
    if (!pAdapter || pAdapter->GetKind() != ITEM_BOX_ADAPTER_GOODS)
        return nullptr;
    return static_cast<CGoods*>(pAdapter->GetObject());
}

void CWndMgr::ClearCursorItem()
{
    // Every window shown or hidden can lead here, so with nothing carried the windows are spared a
    // pointless notice.
    if (GetCursorItem())
        SetCursorItem(nullptr, nullptr);
}
