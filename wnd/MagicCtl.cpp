/*
 * Makes one magic effect from the node's "resid", draws it over the control's background and
 * releases it with the control.
 */
#include "wnd/MagicCtl.h"

#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/MapItemCID.h"
#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "ui/WndSysHelper.h"

XMagic::~XMagic()
{
    if (m_pMagic)
        m_pMagic->Release();
}

bool XMagic::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    if (!pParent || !pNode)
        return false;
    SetParent(pParent);
    CWndSysHelper::CreateStockProperty(this, pNode, nIndex);
    const int32_t lResId = pNode->GetValue("resid", 0);
    m_pMagic = g_pBasicMgr->CreateItem(CID_MAGIC_UI, &lResId, static_cast<int32_t>(sizeof(lResId)));
    // DrawBackground uses the magic unchecked, so a control without one fails here and does not
    // join its parent.
    if (!m_pMagic)
        return false;
    pParent->AddChild(this);
    return true;
}

void XMagic::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    XControlBase::DrawBackground(pCanvas, rcClip);
    // A magic stands round its anchor, mostly above and left of it: the screen is its clip.
    pCanvas->SetClipRect(nullptr);
    m_pMagic->Draw(pCanvas, POINT{m_rcRect.left, m_rcRect.top}, 0);
    // Puts the caller's clip back for whatever is drawn next.
    pCanvas->SetClipRect(&rcClip);
}
