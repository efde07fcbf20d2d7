/*
 * Asks for one line of text and hands the answer to the listener that opened the box. The open
 * message stores that listener and prepares the edit; the buttons and the keys meet in OnOK and
 * OnCancel, which pass the listener's verdict to Answered. Nonzero hides the box, zero keeps it
 * open for another try.
 */
#include "wnd/WndInputBox.h"

#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "wnd/CtlFactory.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

bool CWndInputBox::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pOK = find.Get<XButton>(CHILD_OK);
    m_pCancel = find.Get<XButton>(CHILD_CANCEL);
    m_pPrompt = find.Get<XLabel>(CHILD_PROMPT);
    m_pEdit = find.Get<XEdit>(CHILD_EDIT);
    if (!find.IsComplete())
        return false;
    m_pOK->m_sigClick.connect(this, &CWndInputBox::OnOK);
    m_pCancel->m_sigClick.connect(this, &CWndInputBox::OnCancel);
    Show(false);
    return true;
}

int CWndInputBox::OnWndEvent(int nEvent, intptr_t a, intptr_t b)
{
    if (nEvent != WND_MSG_OPEN)
        return 1;
    Show(true);
    Activate();
    m_pListener = reinterpret_cast<IInputBoxListener*>(a);
    // The prompt travels as a pointer inside an integer; zero gives an empty prompt.
    m_pPrompt->SetCaption(b ? reinterpret_cast<const char*>(b) : "");
    m_pEdit->SetCaption("");
    m_pEdit->SetFocus();
    return 1;
}

void CWndInputBox::OnShow(bool bShow)
{
    XGeneralWnd::OnShow(bShow);
    if (!bShow)
        m_pListener = nullptr;
}

int CWndInputBox::OnEnterKey()
{
    OnOK();
    return 1;
}

int CWndInputBox::OnEscapeKey()
{
    OnCancel();
    return 1;
}

void CWndInputBox::OnOK()
{
    // With no listener the answer counts as accepted, so the box still closes.
    Answered(m_pListener ? m_pListener->OnInputOK(m_pEdit->GetCaption()) : 1);
}

void CWndInputBox::OnCancel()
{
    Answered(m_pListener ? m_pListener->OnInputCancel() : 1);
}

void CWndInputBox::Answered(int nAnswer)
{
    if (nAnswer)
        Show(false);
    else
        m_pEdit->SetFocus();
}
