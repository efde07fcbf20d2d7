/*
 * Ties a thing's life to its view; a thing without a view counts as hidden and is deleted as well.
 */
#include "world/ViewThing.h"

#include "display/MapItem.h"
#include "map/MapMgr.h"

void CViewThing::DeleteIfHidden()
{
    if (!IsInView())
        Destroy(this);
}

bool CViewThing::IsInView()
{
    return m_pView && g_pMapMgr->IsItemInView(m_pView);
}

void CViewThing::OnRelease()
{
    IMapThing::OnRelease();
    if (CMapItem* pView = m_pView) {
        // Cleared first, so nothing reached from the view's release finds the old pointer here.
        m_pView = nullptr;
        pView->SetThing(nullptr);
        pView->Release();
    }
}
