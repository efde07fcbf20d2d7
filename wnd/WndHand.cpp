#include "wnd/WndHand.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/ItemContainer.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"

namespace {

// A wrapping text view: the node's type, or its "type" key, names the item container.
bool IsTextDefinition(IResNode* pNode)
{
    const char* szType = pNode->GetType();
    if (!szType || !*szType)
        szType = pNode->GetString("type");
    return szType && strcasecmp(szType, "itemcontainer") == 0;
}

}  // namespace

bool CWndHand::Create(int nWndId)
{
    IResNode* pNode = CCtlFactory::GetScriptNode(nWndId);
    XDesktop* pDesktop = XDesktop::Current();
    if (!pNode || !pDesktop || pNode->GetChildCount() < 2 || !CWndSysHelper::CreateXWindow(pDesktop, pNode, nWndId, this))
        return false;
    for (int i : {DEF_FRAME, DEF_TEXT})
        if (!(m_pDefs[i] = pNode->GetChild(i)))
            return false;
    // The hints are made later, when no one is there to hear that they cannot be.
    if (!IsTextDefinition(m_pDefs[DEF_TEXT]))
        return false;
    for (int d = 0; d < CHandTip::HAND_PICTURE_DIRS; ++d)
        for (int f = 0; f < CHandTip::HAND_PICTURE_FRAMES; ++f) {
            char szName[32];
            std::snprintf(szName, sizeof(szName), "HandWnd\\Hand%d%d.TGA", d, f);
            m_pPictures[d][f] = HoldImage(CWndSysHelper::LoadImage(szName));
        }
    m_parser.AddParser(&m_textParser);
    // Shown without becoming the active window: it takes no keys and no mouse.
    SetStyle(XS_VISIBLE, true);
    return true;
}

CHandTip* CWndHand::MakeHint()
{
    const int n = static_cast<int>(m_vAll.size());
    XControlBase* pText = CWndSysHelper::CreateXWindow(this, m_pDefs[DEF_TEXT], TEXT_ID_BASE + n, nullptr);
    XControlBase* pFrame = CWndSysHelper::CreateXWindow(this, m_pDefs[DEF_FRAME], FRAME_ID_BASE + n, nullptr);
    auto* pContainer = dynamic_cast<XItemContainer*>(pText);
    if (!pContainer || !pFrame) {
        // A definition of another kind makes no hint; what was made goes.
        if (pText)
            pText->Destroy();
        if (pFrame)
            pFrame->Destroy();
        return nullptr;
    }
    pContainer->SetAutoWrap(1);
    m_vAll.push_back(std::make_unique<CHandTip>(pFrame, pContainer));
    m_vAll.back()->Hide();
    return m_vAll.back().get();
}

void CWndHand::AddHand(const ST_HandTip& hint, int32_t lWidth)
{
    CHandTip* pHint = nullptr;
    if (!m_vFree.empty()) {
        pHint = m_vFree.front();
        m_vFree.erase(m_vFree.begin());
    } else if (static_cast<int32_t>(m_vAll.size()) < MAX_HINTS) {
        pHint = MakeHint();
    }
    if (!pHint)
        return;
    pHint->Set(hint, lWidth, m_parser);
    m_vShown.push_back(pHint);
}

void CWndHand::ClearHand()
{
    for (CHandTip* pHint : m_vShown) {
        pHint->Hide();
        m_vFree.push_back(pHint);
    }
    m_vShown.clear();
}

void CWndHand::Paint(ICanvas* pCanvas)
{
    if (!pCanvas)
        return;
    const uint32_t uTick = GetTickCount();
    for (CHandTip* pHint : m_vShown)
        pHint->Draw(pCanvas, m_pPictures, uTick);
}
