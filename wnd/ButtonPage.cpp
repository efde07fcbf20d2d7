/*
 * Passes the press of an enabled button on to its listener, which gets the button itself.
 */
#include "wnd/ButtonPage.h"

#include "wnd/CtlFactory.h"
#include "wnd/HeadClickListener.h"

bool XButton_Page::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    ST_CtlCreateSteps steps;
    steps.bButtonImages = true;
    return CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, steps);
}

int XButton_Page::OnMouseDown(int nButton, int nMods, int x, int y)
{
    XButton::OnMouseDown(nButton, nMods, x, y);
    // The base handling above runs even when nobody is told.
    if (m_pListener && IsEnabled())
        m_pListener->OnHeadClick(this, 0, 0);
    return 0;
}
