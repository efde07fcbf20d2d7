/*
 * Keeps a list of texts and the chosen row, shows that row in the field, and on a button click
 * sends the texts to the shared drop list window. Setup has to come first, since Open does nothing
 * without a field.
 */
#include "wnd/DropListSelector.h"

#include "ui/Button.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

bool CDropListSelector::Setup(XButton* pButton, XControlBase* pField, int nOwnerId, int nMsgId)
{
    if (!pButton || !pField)
        return false;
    m_pButton = pButton;
    m_pField = pField;
    m_nOwnerId = nOwnerId;
    m_nMsgId = nMsgId;
    m_pButton->m_sigClick.connect(this, &CDropListSelector::Open);
    return true;
}

void CDropListSelector::AddText(const char* szText)
{
    if (szText && *szText)
        m_Texts.emplace_back(szText);
}

// With no texts at all the index becomes 0 and the caption is blank.
void CDropListSelector::Choose(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Texts.size()))
        nIndex = 0;
    m_nChosen = nIndex;
    if (m_pField)
        m_pField->SetCaption(m_Texts.empty() ? "" : m_Texts[nIndex].c_str());
}

void CDropListSelector::Open()
{
    XControlBase* pList = g_pWndMgr->CreateWnd(ToInt(WndId::DropList));
    if (!pList || !m_pField)
        return;
    RECT rcField;
    m_pField->GetRect(&rcField);
    pList->MoveTo(rcField.left, rcField.bottom);
    g_pWndMgr->SendWndMsg(ToInt(WndId::DropList), m_nMsgId, m_nOwnerId, reinterpret_cast<intptr_t>(&m_Texts));
    pList->SetTopMost(true);
    g_pWndMgr->ShowWnd(ToInt(WndId::DropList), true);
    pList->Activate();
    // Read again after the move so that only the width changes: a field from 100 to 220 makes the
    // list 120 wide.
    RECT rc;
    pList->GetRect(&rc);
    rc.right = rc.left + (rcField.right - rcField.left);
    pList->SetRect(rc);
}
