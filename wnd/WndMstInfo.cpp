/*
 * Keeps a column of info bars, made once from a script template and then only filled, shifted and
 * emptied. Open events fill the first free bar and close events remove one by its object. Both
 * rely on the used bars having no gap between them.
 */
#include "wnd/WndMstInfo.h"

#include "common/GlobalSetting.h"
#include "engine/ResMgr.h"
#include "wnd/CtlFactory.h"
#include "wnd/SubWndMstInfo.h"
#include "world/WndMsgHost.h"
#include "world/WndMsgId.h"

bool CWndMstInfo::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    IResNode* pTemplate = CCtlFactory::GetScriptNode(BAR_TEMPLATE);
    for (int i = 0; i < BARS; ++i) {
        // The cast gives null for a missing control as well as for one of another class.
        m_pBars[i] = dynamic_cast<XSubWnd_MstInfo*>(g_CtlFactory.CreateCtl(this, pTemplate, FIRST_BAR_ID + i));
        if (!m_pBars[i])
            return false;
        m_pBars[i]->Offset(0, i * BAR_STEP);
        m_pBars[i]->SetInfo(nullptr);
    }
    Show(false);
    return true;
}

int CWndMstInfo::OnWndEvent(int nEvent, intptr_t a, intptr_t)
{
    if (nEvent == WND_MSG_OPEN)
        AddInfo(a);
    else if (nEvent == WND_MSG_CLOSE)
        RemoveInfo(reinterpret_cast<const void*>(a));
    return 1;
}

void CWndMstInfo::AddInfo(intptr_t a)
{
    // The monsters of the intro's show are not the battle's.
    if (!a || g_GlobalSetting.GetScenePhase() <= ScenePhase::CameraToBase)
        return;
    Show(true);
    for (XSubWnd_MstInfo* pBar : m_pBars)
        if (!pBar->IsShownInfo()) {
            pBar->SetInfo(reinterpret_cast<const ST_MstInfoMsg*>(a));
            return;
        }
}

void CWndMstInfo::RemoveInfo(const void* pObj)
{
    int j = 0;
    while (j < BARS && !m_pBars[j]->IsInfoOf(pObj))
        ++j;
    if (j == BARS)
        return;
    // Closes the gap: with A, B, C shown and B leaving, C is copied to bar 1 and bar 2 is emptied.
    for (; j + 1 < BARS && m_pBars[j + 1]->IsShownInfo(); ++j)
        m_pBars[j]->CopyInfo(*m_pBars[j + 1]);
    m_pBars[j]->SetInfo(nullptr);
}
