/*
 * Shows one question at a time and hands the answer to the listener that came with it. The open
 * event copies the message into m_msg, the buttons and keys answer from there, and the listener's
 * return value decides whether the box hides, which clears m_msg. Create has to succeed before
 * events or keys arrive, since the open event uses the text child unchecked.
 */
#include "wnd/WndMsgBox.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/Edit.h"
#include "wnd/CtlFactory.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// The edit's frame above and below the text.
constexpr int TEXT_FRAME_HEIGHT = 8;

}  // namespace

bool CWndMsgBox::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pOK = find.Get<XButton>(CHILD_OK);
    m_pCancel = find.Get<XButton>(CHILD_CANCEL);
    m_pText = find.Get<XEdit>(CHILD_TEXT);
    if (!find.IsComplete())
        return false;
    m_pOK->m_sigClick.connect(this, &CWndMsgBox::OnOK);
    m_pCancel->m_sigClick.connect(this, &CWndMsgBox::OnCancel);
    Show(false);
    return true;
}

int CWndMsgBox::OnWndEvent(int nEvent, intptr_t a, intptr_t)
{
    if (nEvent != WND_MSG_OPEN || !a)
        return 1;
    m_msg = *reinterpret_cast<const ST_MsgBoxMsg*>(a);
    m_pText->SetCaption(m_msg.szText ? m_msg.szText : "");
    // Centred in the edit; a text taller than the edit starts at its top and scrolls, rather
    // than beginning above it.
    m_pText->SetTextOffsetY(std::max(0, (m_pText->GetHeight() - m_pText->GetTextHeight() - TEXT_FRAME_HEIGHT) / 2));
    Show(true);
    return 1;
}

void CWndMsgBox::OnShow(bool bShow)
{
    XGeneralWnd::OnShow(bShow);
    if (!bShow)
        m_msg = ST_MsgBoxMsg{};
}

int CWndMsgBox::OnEnterKey()
{
    OnOK();
    return 1;
}

int CWndMsgBox::OnSpaceKey()
{
    OnOK();
    return 1;
}

int CWndMsgBox::OnEscapeKey()
{
    OnCancel();
    return 1;
}

void CWndMsgBox::OnOK()
{
    // Answered from a copy, as the listener may reopen or hide the box and so rewrite m_msg. A
    // listener that opens a follow-up question from here has to return false, or Show(false) hides
    // that one too.
    const ST_MsgBoxMsg msg = m_msg;
    if (!msg.pListener || msg.pListener->OnMsgBoxOK(msg.lTag))
        Show(false);
}

void CWndMsgBox::OnCancel()
{
    const ST_MsgBoxMsg msg = m_msg;
    if (!msg.pListener || msg.pListener->OnMsgBoxCancel(msg.lTag))
        Show(false);
}
