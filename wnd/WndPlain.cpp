/*
 * Creates a hidden window from its script node and answers every event.
 */
#include "wnd/WndPlain.h"

#include "wnd/CtlFactory.h"

bool CWndPlain::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    Show(false);
    return true;
}

int CWndPlain::OnWndEvent(int, intptr_t, intptr_t)
{
    return 1;
}
